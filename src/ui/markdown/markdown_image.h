#pragma once

#include "core/cancellation.h"
#include "markdown/repo_pictures.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

// A picture of a Markdown text: a quiet placeholder while it loads, then the
// picture (shrunk to the offered width, never enlarged, rounded corners), or
// its alt text in the muted colour when there is no picture (nothing at all
// when the alt text is empty). A picture inside `files`' folder is read from
// the repository's contents, any other through the public-only loader. Loads once when first shown; never retries.
// Going away stops its download and removes the download's temporary file.
//
// GUI thread only.
class MarkdownImage : public QWidget {
    Q_OBJECT
public:
    MarkdownImage(const QUrl& url, const QString& alt, std::optional<RepoPictures> files = std::nullopt,
        QWidget* parent = nullptr);
    ~MarkdownImage() override;

    const QUrl& url() const { return m_url; }
    const std::optional<QImage>& image() const { return m_image; }
    bool failed() const { return m_failed; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int placeholderHeight = 120;

Q_SIGNALS:
    // The picture arrived or the load failed: the height changes.
    void settled();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void start();

    QUrl m_url;
    QString m_alt;
    std::optional<RepoPictures> m_files;
    std::optional<QImage> m_image;
    bool m_failed = false;
    bool m_started = false;
    Cancellation m_cancel;
};
