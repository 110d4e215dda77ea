/*
 * Loads a picture in a coroutine when the widget is first shown and paints whichever state it is
 * in: waiting, loaded or failed. Until the load ends neither m_image nor m_failed is set;
 * afterwards exactly one is. The size methods and paintEvent test these two in the same order, so
 * the reserved height matches what is drawn, and settled() tells the owner that this height may
 * have changed.
 */
#include "ui/markdown/markdown_image.h"

#include "core/spawn.h"
#include "markdown/image_loader.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr double imageCorner = 6;
constexpr double altSize = TypeScale::primary.size;

}

MarkdownImage::MarkdownImage(const QUrl& url, const QString& alt, std::optional<RepoPictures> files, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_alt(alt)
    , m_files(std::move(files))
{
    setAccessibleName(alt);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth only if the size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MarkdownImage::~MarkdownImage() { m_cancel.cancel(); }

int MarkdownImage::heightForWidth(int width) const
{
    if (m_image) {
        // An 800 by 600 picture offered 400 becomes 400 by 300; a 200 by 100 one stays as it is.
        // Rounding up keeps the last partial row inside the widget.
        const double shown = std::min<double>(width, m_image->width());
        return int(std::ceil(shown * m_image->height() / std::max(1, m_image->width())));
    }
    if (!m_failed)
        return placeholderHeight;
    if (m_alt.isEmpty())
        return 0;
    // One line is enough, because the alt text is painted without wrapping.
    return int(std::ceil(QFontMetricsF(monoFont(altSize)).height()));
}

QSize MarkdownImage::sizeHint() const
{
    const int width = m_image ? m_image->width() : 300;
    return {width, heightForWidth(width)};
}

void MarkdownImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    start();
}

void MarkdownImage::start()
{
    if (m_started)
        return;
    // Set before the load begins and never cleared, so hiding and showing the widget again starts
    // no second load, even after a failure.
    m_started = true;
    QPointer<MarkdownImage> self(this);
    const QUrl url = m_url;
    const std::optional<RepoPictures> files = m_files;
    // The coroutine gets its values as parameters, which are copied into its frame. Captures would
    // live in the temporary lambda and be gone when the coroutine resumes.
    spawn(
        [](QPointer<MarkdownImage> view, QUrl address, std::optional<RepoPictures> repo,
            Cancellation cancel) -> QCoro::Task<> {
            const std::optional<RepoPictures::File> file = repo ? repo->fileOf(address) : std::nullopt;
            std::optional<QImage> picture;
            if (file)
                picture = co_await ImageLoader::shared().loadFile(*repo, *file, cancel);
            else
                picture = co_await ImageLoader::shared().load(address, cancel);
            // The abort may resume this inside the view's destructor, while
            // the pointer still holds.
            if (!view || cancel.isCancelled())
                co_return;
            if (picture)
                view->m_image = picture;
            else
                view->m_failed = true;
            // The size hint differs from the placeholder's now, so the layout has to be told as
            // well as the painter.
            view->updateGeometry();
            view->update();
            // Emitted last, when the new state is complete; nothing after it touches the view, so
            // a receiver may delete it.
            Q_EMIT view->settled();
        }(self, url, files, m_cancel),
        this, QStringLiteral("loading a picture"));
}

void MarkdownImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image) {
        const double shown = std::min<double>(width(), m_image->width());
        const QRectF target(0, 0, shown, shown * m_image->height() / std::max(1, m_image->width()));
        QPainterPath clip;
        clip.addRoundedRect(target, imageCorner, imageCorner);
        painter.setClipPath(clip);
        painter.drawImage(target, *m_image);
        return;
    }
    if (!m_failed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::white(0.03));
        painter.drawRoundedRect(QRectF(rect()), imageCorner, imageCorner);
        return;
    }
    painter.setFont(monoFont(altSize));
    painter.setPen(Palette::faint);
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_alt);
}
