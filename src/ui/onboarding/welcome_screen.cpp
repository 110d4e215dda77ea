/*
 * Shows the walkthrough slides and the setup page in one card, with dots, a footer and keyboard
 * shortcuts, all driven by a Welcome model. Keys, dots and footer buttons call the model; the page
 * moves when the model announces a step. A step change pictures the old page, switches through
 * showStep and then cross-fades, while a change of slides or text size rebuilds the slide pages.
 * Both ways end in refreshFooter, which start-up progress also calls directly. The setup page is
 * created once and must stay last in the stack, because the index arithmetic counts on it.
 */
#include "ui/onboarding/welcome_screen.h"

#include "onboarding/welcome.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fading_picture.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/screen_shortcut.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/text_size.h"
#include "ui/kit/topo_map.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/welcome_card.h"
#include "ui/kit/widget_picture.h"
#include "ui/onboarding/page_dots.h"
#include "ui/onboarding/setup_page.h"
#include "ui/onboarding/walk_page.h"
#include "ui/onboarding/walk_shot.h"
#include "ui/onboarding/welcome_button.h"
#include "ui/shell/loading_screen.h"
#include "ui/shell/shell_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QShortcut>
#include <QStackedLayout>
#include <QVariantAnimation>

namespace {

constexpr int fadeMs = 180;
// Matches the height welcomeButton gives its buttons, so the row keeps its height when a progress
// line stands in for one.
constexpr int buttonRowHeight = 28;
constexpr int statusHeight = 16;
constexpr int statusGap = 18;

}

WelcomeScreen::WelcomeScreen(Welcome& welcome, QWidget* parent)
    : QWidget(parent)
    , m_welcome(welcome)
{
    setObjectName(QStringLiteral("welcome"));
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The contour map fills the screen; the card lies on top of it.
    outer->addWidget(new TopoMap, 0, 0);
    m_card = new WelcomeCard;
    m_card->setObjectName(QStringLiteral("welcomeCard"));
    outer->addWidget(m_card, 0, 0, Qt::AlignCenter);
    QVBoxLayout* column = m_card->column();
    // Ties the card to its layout's size hint, so its size comes from the contents and not from
    // the window.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_pageArea = new QWidget;
    m_pageArea->setFixedWidth(WalkShot::frame.width());
    m_pages = new QStackedLayout(m_pageArea);
    m_setup = new SetupPage(welcome);
    m_setup->setObjectName(QStringLiteral("setupPage"));
    // Added before there are any slides; rebuildSlides later inserts them in front of it.
    m_pages->addWidget(m_setup);
    column->addWidget(m_pageArea);
    auto* opacity = new QGraphicsOpacityEffect(m_pageArea);
    opacity->setOpacity(1);
    m_pageArea->setGraphicsEffect(opacity);
    m_fade = new QVariantAnimation(this);
    m_fade->setObjectName(QStringLiteral("welcomePageFade"));
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, opacity,
        [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
    // A shown page draws straight to the window, not through the effect's
    // offscreen copy on every paint.
    opacity->setEnabled(false);
    // The effect is on just while the fade runs. Once the animation stops, the page is drawn at
    // full strength whatever opacity was set last.
    connect(m_fade, &QVariantAnimation::stateChanged, opacity,
        [opacity](QAbstractAnimation::State state) { opacity->setEnabled(state == QAbstractAnimation::Running); });

    column->addSpacing(26);
    // A click on a dot changes the model's step and not the stack, so dots, page and footer change
    // together.
    m_dots = new PageDots([this](int index) { m_welcome.setStep(index); });
    m_dots->setObjectName(QStringLiteral("dots"));
    column->addWidget(m_dots, 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::broad);
    auto* buttons = new QWidget;
    buttons->setFixedHeight(buttonRowHeight);
    m_buttons = bareRow(buttons, 8);
    column->addWidget(buttons, 0, Qt::AlignHCenter);
    // The status line's place stays when it is gone, so the card keeps its size.
    auto* status = new QWidget;
    // 18 of gap and 16 of text make a fixed 34, whether or not the line is there.
    status->setFixedHeight(statusGap + statusHeight);
    m_status = bareColumn(status, 0);
    m_status->setContentsMargins(0, statusGap, 0, 0);
    column->addWidget(status, 0, Qt::AlignHCenter);

    // Ties a key to a model call. Return and Enter are separate keys in Qt, the second being the
    // one on the number pad, so both are registered below.
    const auto key = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new ScreenShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_Escape), [this] { m_welcome.escape(); });
    key(QKeySequence(Qt::Key_Left), [this] { m_welcome.back(); });
    key(QKeySequence(Qt::Key_Right), [this] { m_welcome.next(); });
    key(QKeySequence(Qt::Key_Return), [this] { m_welcome.pressReturn(); });
    key(QKeySequence(Qt::Key_Enter), [this] { m_welcome.pressReturn(); });

    using Change = Welcome::Change;
    bind(this, welcome.changes(), Change::slides, [this] { rebuildSlides(); });
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &WelcomeScreen::rebuildSlides);
    // The old page has to be pictured before showStep hides it. If it wasn't visible, or the page
    // stays the same, crossFade gets an empty picture and there is nothing to fade out.
    watch(this, welcome.changes(), Change::step, [this] {
        QWidget* before = m_pages->currentWidget();
        QPixmap leaving = before && before->isVisible() ? widgetPicture(before) : QPixmap();
        showStep();
        crossFade(m_pages->currentWidget() != before ? std::move(leaving) : QPixmap());
    });
    watch(this, welcome.changes(), Change::startUp | Change::waiting, [this] { refreshFooter(); });
}

QWidget* WelcomeScreen::currentPage() const { return m_pages->currentWidget(); }

// Replaces the slides and leaves the setup page alone. With three slides the stack holds four
// pages; the loop takes the front one three times and stops at the last, which is the setup page.
void WelcomeScreen::rebuildSlides()
{
    while (m_pages->count() > 1) {
        QWidget* page = m_pages->widget(0);
        // Taken out of the stack before it is deleted, so the next widget(0) is the following
        // page.
        m_pages->removeWidget(page);
        delete page;
    }
    const QList<WalkSlide> slides = m_welcome.slides();
    for (int i = 0; i < slides.size(); ++i) {
        auto* page = new WalkPage(slides[i], m_welcome.counterText(i));
        page->setObjectName(QStringLiteral("slide.") + slides[i].shot);
        // Inserting at i keeps the slides in order and pushes the setup page back, so it ends at
        // index slides.size().
        m_pages->insertWidget(i, page);
    }
    showStep();
}

// Brings stack, dots and footer to the model's step. Needs the setup page in the stack, since the
// slide count is the page count less one.
void WelcomeScreen::showStep()
{
    const int slides = m_pages->count() - 1;
    // A step past the slides means the setup page: with three slides, step 1 shows index 1, and
    // steps 3 and 5 both show index 3.
    m_pages->setCurrentIndex(std::min(m_welcome.step(), slides));
    m_dots->setPages(slides + 1, m_welcome.step());
    refreshFooter();
}

// Fades the current page in and, if given a picture of the old one, fades that out above it. An
// empty picture leaves the fade-in alone.
void WelcomeScreen::crossFade(QPixmap leaving)
{
    // Stopping an animation early doesn't emit finished, so the old picture's own clean-up
    // wouldn't run; it is deleted here instead.
    m_fade->stop();
    delete m_leaving;
    if (!leaving.isNull()) {
        m_leaving = new FadingPicture(std::move(leaving), m_card);
        m_leaving->setObjectName(QStringLiteral("leavingPage"));
        // The picture is a child of the card and not of the page area, or the page's opacity
        // effect would fade it as well. Its position is therefore converted to the card's
        // coordinates.
        m_leaving->setGeometry(QRect(m_pageArea->mapTo(m_card, QPoint()), m_leaving->sizeHint()));
        FadingPicture* picture = m_leaving;
        // Runs against the page's opacity: at 0.3 the new page shows at 0.3 and the old picture at
        // 0.7.
        connect(m_fade, &QVariantAnimation::valueChanged, picture,
            [picture](const QVariant& value) { picture->setOpacity(1 - value.toDouble()); });
        connect(m_fade, &QVariantAnimation::finished, picture, &QObject::deleteLater);
        m_leaving->show();
        m_leaving->raise();
    }
    m_fade->start();
}

// Rebuilds buttons and status from the model. A slide gets next and skip, the setup page gets the
// inbox button once ready and a progress line until then, and back comes first from step 1 on.
void WelcomeScreen::refreshFooter()
{
    // The footer is made anew: the keyboard stays on the button of the same
    // name, else goes to the page's emphasised one.
    const QWidget* focus = QApplication::focusWidget();
    const bool keyboardHere = focus && m_buttons->indexOf(focus) >= 0;
    // The name is copied before the buttons are deleted, as the focused one is among them.
    const QString focusedName = keyboardHere ? focus->objectName() : QString();
    deleteLayoutItems(m_buttons);
    deleteLayoutItems(m_status);
    const bool setup = m_welcome.onSetupPage();
    PlainButton* refocus = nullptr;
    const auto add = [&](const QString& title, const QString& name, bool emphasised, auto action) {
        PlainButton* button = welcomeButton(title, emphasised);
        button->setObjectName(name);
        connect(button, &QAbstractButton::clicked, this, action);
        m_buttons->addWidget(button);
        // A button of the old name wins; the emphasised one is a fallback. With the keyboard on
        // "skip", "next" is picked first and then replaced by "skip". If "skip" is gone because
        // the setup page is ready, the inbox button gets the focus. When the focus was elsewhere,
        // nothing is picked.
        if (keyboardHere && (name == focusedName || (emphasised && !refocus)))
            refocus = button;
    };
    if (m_welcome.step() >= 1)
        add(QStringLiteral("back"), QStringLiteral("back"), false, [this] { m_welcome.back(); });
    if (!setup) {
        add(QStringLiteral("next"), QStringLiteral("next"), true, [this] { m_welcome.next(); });
        add(QStringLiteral("skip"), QStringLiteral("skip"), false, [this] { m_welcome.skip(); });
    } else if (m_welcome.ready()) {
        add(QStringLiteral("↵  ") + m_welcome.openInboxTitle(), QStringLiteral("openInbox"), true,
            [this] { m_welcome.openInbox(); });
    } else {
        // Stands where the inbox button will appear. With no emphasised button here, the keyboard
        // can stay just on "back".
        auto* progress = progressLine();
        progress->setContentsMargins(Spacing::base, 0, 0, 0);
        m_buttons->addWidget(progress);
    }
    // The setup page leaves this empty, as its footer and readiness line already tell how start-up
    // stands.
    if (!setup)
        m_status->addWidget(statusLine());
    // Waits until the row is complete, because a later button may have replaced the first pick.
    if (refocus)
        refocus->setFocus(Qt::TabFocusReason);
}

// Makes a new spinner and text from the present boot step at each call. It doesn't update itself;
// refreshFooter replaces it when start-up moves on.
QWidget* WelcomeScreen::progressLine() const
{
    auto* text = ShellText::mono(LoadingScreen::bootText(m_welcome.bootStep()), TypeScale::detail.size, Palette::faint);
    text->setObjectName(QStringLiteral("progress"));
    return ShellText::row(Spacing::base, {ShellText::spinner(TypeScale::detail.size, Palette::dim), text});
}

// Shows a tick with the ready text, or the progress line while start-up runs. Either way the row
// gets the same name and fixed height, so the switch doesn't move the card.
QWidget* WelcomeScreen::statusLine() const
{
    QWidget* line = nullptr;
    if (m_welcome.ready()) {
        auto* text = ShellText::mono(m_welcome.readyText(), TypeScale::detail.size, Palette::faint);
        text->setObjectName(QStringLiteral("readyText"));
        line = ShellText::row(0, {ShellText::mono(QStringLiteral("✓ "), TypeScale::detail.size, Palette::good), text});
    } else {
        line = progressLine();
    }
    line->setObjectName(QStringLiteral("status"));
    line->setFixedHeight(statusHeight);
    return line;
}
