#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

class PictureDownload;

// An image loaded from a URL into a circle or a rounded rectangle, with a grey placeholder (an icon) while
// it loads or when it cannot be loaded. The download is capped and decoded on a worker thread.
class NetworkImage : public QWidget {
    Q_OBJECT

public:
    enum class Shape { Circle, Rect };

    explicit NetworkImage(Shape shape = Shape::Rect, QWidget* parent = nullptr);
    ~NetworkImage() override;

    void setUrl(const QUrl& url);
    [[nodiscard]] QUrl url() const { return _url; }
    void setPlaceholderIcon(const QString& materialName);
    void setRadius(int radius);
    // Shows the whole image inside the area instead of covering it (logos).
    void setFitInside(bool fitInside) {
        _fitInside = fitInside;
        update();
    }

    [[nodiscard]] bool hasImage() const { return !_image.isNull(); }
    [[nodiscard]] QSize sizeHint() const override { return {64, 64}; }

signals:
    void loaded();
    void failed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _finished(const QByteArray& bytes);
    void _cancel();
    void _show(const QImage& image);

    Shape _shape;
    int _radius = 8;
    bool _fitInside = false;
    QString _placeholder = QStringLiteral("image");
    QUrl _url;
    QPixmap _image;
    PictureDownload* _download = nullptr;
    // Tells a decoding still running for an earlier URL from the current one.
    quint64 _generation = 0;
};
