#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class ImageLoader;

// The pictures of avatars, each fetched once through the image loader (with
// its limits: public https addresses only, no token, no cookie, bounded size
// and pixels) and kept decoded in memory for the run, so a list of many rows
// by one author asks once. Pictures from the origin of a stand-in API root on
// this machine (tests and the demo) are allowed too. A failed fetch leaves
// nothing behind: the avatar keeps its monogram and a later view asks again.
//
// GUI thread only.
class AvatarPictures : public QObject {
    Q_OBJECT
public:
    explicit AvatarPictures(ImageLoader& loader, QObject* parent = nullptr);

    static AvatarPictures& shared();

    // The decoded picture when it has arrived.
    std::optional<QImage> picture(const QUrl& url) const;
    // Starts a fetch unless the picture is here, on its way, or not allowed.
    void fetch(const QUrl& url);
    bool allowed(const QUrl& url) const;

Q_SIGNALS:
    void arrived(const QUrl& url);

private:
    QCoro::Task<> load(QUrl url);

    ImageLoader& m_loader;
    QHash<QUrl, QImage> m_pictures;
    QSet<QUrl> m_fetching;
};
