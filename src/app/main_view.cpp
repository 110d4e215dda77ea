#include "app/main_view.h"

#include "app/no_repo_view.h"
#include "model/app_model.h"
#include "ui/kit/bind.h"
#include "ui/kit/empty_pane.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The large card: a faint white wash, rounded 14, with a hairline border.
class MainCard final : public QWidget {
public:
    explicit MainCard(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("mainCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        Surfaces::fill(painter, card, 14, Palette::white(0.025));
        Surfaces::outline(painter, card, 14, Palette::white(0.07));
    }
};

QString sectionTitle(AppSection section)
{
    const QString raw = rawValue(section);
    return raw.left(1).toUpper() + raw.mid(1);
}

}

MainView::Screen MainView::screenFor(AppSection section, bool hasRepository)
{
    if (section == AppSection::settings)
        return Screen::settings;
    if (!hasRepository)
        return Screen::noRepository;
    switch (section) {
    case AppSection::inbox:
        return Screen::inbox;
    case AppSection::missions:
        return Screen::missions;
    case AppSection::code:
        return Screen::code;
    case AppSection::changes:
    case AppSection::settings:
        break;
    }
    return Screen::changes;
}

MainView::MainView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("mainView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* area = new QVBoxLayout;
    area->setContentsMargins(8, 0, 8, 8);
    column->addLayout(area, 1);
    auto* card = new MainCard(this);
    area->addWidget(card);
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(0, 0, 0, 0);
    m_card->setSpacing(0);

    Navigation& navigation = model.navigation();
    Repositories& repositories = model.repositories();
    bind(this, &navigation, &Navigation::sectionChanged, [this] { showScreen(); });
    connect(&repositories, &Repositories::reposChanged, this, [this] { showScreen(); });
    connect(&navigation, &Navigation::sectionChanged, this, [&model] { model.overlays().setDropdown(nullptr); });
}

void MainView::showScreen()
{
    const Screen screen
        = screenFor(m_model.navigation().section(), m_model.repositories().currentRepo().has_value());
    if (m_screenWidget && screen == m_screen)
        return;
    m_screen = screen;
    delete m_screenWidget;
    m_screenWidget = makeScreen(screen);
    m_card->insertWidget(0, m_screenWidget, 1);
}

QWidget* MainView::makeScreen(Screen screen)
{
    switch (screen) {
    case Screen::noRepository:
        return new NoRepoView(m_model.overlays(), this);
    case Screen::settings:
        return new EmptyPane({.title = QStringLiteral("Settings"), .message = {}, .lastSync = {}, .action = {}}, this);
    case Screen::inbox:
    case Screen::missions:
    case Screen::code:
    case Screen::changes:
        break;
    }
    return new EmptyPane({.title = sectionTitle(m_model.navigation().section()),
                             .message = {},
                             .lastSync = m_model.repositories().lastSync(),
                             .action = {}},
                         this);
}
