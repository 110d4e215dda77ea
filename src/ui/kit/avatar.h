#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

class QPainter;

// A user's round picture, with a coloured monogram while it loads, when it
// fails or when there is none. The owner's own monogram is grey. Pictures come
// through AvatarPictures. GUI thread only.
class Avatar : public QWidget {
    Q_OBJECT
public:
    Avatar(QString name, double size, bool isOwner = false, std::optional<QString> url = std::nullopt,
        QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool showsPicture() const { return !m_picture.isNull(); }

    // The picture's address for a diameter: "s=" and twice the size (whole
    // points) added to the query; none when the result is no URL.
    static std::optional<QUrl> sizedUrl(const QString& url, double size);
    // The monogram's tint: the sum of the name's Unicode scalar values modulo 5.
    static int tintIndex(const QString& name);
    // Paints an avatar of diameter rect's width at rect; `picture` may be null.
    static void paint(QPainter& painter, const QRectF& rect, const QString& name, bool isOwner, const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_name;
    double m_size;
    bool m_isOwner;
    std::optional<QUrl> m_url;
    QImage m_picture;
};
