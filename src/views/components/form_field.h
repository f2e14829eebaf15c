#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// A filled text field without outline, its hint inside, an optional eye button that shows or hides
// the characters, and an error line under it that is hidden while empty.
class FormField : public QWidget {
    Q_OBJECT
public:
    explicit FormField(const QString& hint, bool hiddenCharacters = false, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    void setText(const QString& text);
    // Also drops the undo history, so a cleared password cannot be brought back with Ctrl+Z.
    void clear();

    [[nodiscard]] bool charactersHidden() const { return _hidden; }
    void setCharactersHidden(bool hidden);

    [[nodiscard]] QString error() const;
    void setError(const QString& message);

    void setFillColor(const QColor& color);

    [[nodiscard]] QLineEdit* lineEdit() const { return _edit; }
    [[nodiscard]] QToolButton* eyeButton() const { return _eye; }

signals:
    void submitted();

private:
    void updateEye();

    QFrame* _box = nullptr;
    QLineEdit* _edit = nullptr;
    QToolButton* _eye = nullptr;
    QLabel* _errorLabel = nullptr;
    bool _hidden = false;
};
