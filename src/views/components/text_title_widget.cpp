/*
 * Builds a label named textTitle in the application font at 15, weight 600.
 */
#include "views/components/text_title_widget.h"

#include "views/constants.h"

TextTitleWidget::TextTitleWidget(const QString& title, QWidget* parent) : QLabel(title, parent) {
    setObjectName(QStringLiteral("textTitle"));
    setFont(constants::font(15, 600));
}
