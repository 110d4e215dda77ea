#include "model/app_section.h"

namespace {

template <class E>
std::optional<E> fromRaw(const QString& raw, const QList<E>& cases)
{
    for (E value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

}

QString rawValue(AppSection section)
{
    switch (section) {
    case AppSection::inbox: return QStringLiteral("inbox");
    case AppSection::missions: return QStringLiteral("missions");
    case AppSection::code: return QStringLiteral("code");
    case AppSection::changes: return QStringLiteral("changes");
    case AppSection::settings: return QStringLiteral("settings");
    }
    Q_UNREACHABLE();
    return {};
}

QString rawValue(MissionTab tab)
{
    switch (tab) {
    case MissionTab::all: return QStringLiteral("all");
    case MissionTab::waiting: return QStringLiteral("waiting");
    case MissionTab::pulls: return QStringLiteral("pulls");
    case MissionTab::issues: return QStringLiteral("issues");
    case MissionTab::closed: return QStringLiteral("closed");
    }
    Q_UNREACHABLE();
    return {};
}

QString rawValue(MissionsPane pane)
{
    switch (pane) {
    case MissionsPane::missions: return QStringLiteral("missions");
    case MissionsPane::batches: return QStringLiteral("batches");
    }
    Q_UNREACHABLE();
    return {};
}

QList<AppSection> allAppSections()
{
    return {AppSection::inbox, AppSection::missions, AppSection::code, AppSection::changes, AppSection::settings};
}

QList<MissionTab> allMissionTabs()
{
    return {MissionTab::all, MissionTab::waiting, MissionTab::pulls, MissionTab::issues, MissionTab::closed};
}

std::optional<AppSection> appSectionFromRaw(const QString& raw) { return fromRaw(raw, allAppSections()); }
std::optional<MissionTab> missionTabFromRaw(const QString& raw) { return fromRaw(raw, allMissionTabs()); }

std::optional<MissionsPane> missionsPaneFromRaw(const QString& raw)
{
    return fromRaw(raw, QList<MissionsPane> {MissionsPane::missions, MissionsPane::batches});
}

QString title(MissionTab tab)
{
    if (tab == MissionTab::all)
        return QStringLiteral("All Repositories");
    const QString raw = rawValue(tab);
    return raw.left(1).toUpper() + raw.mid(1);
}
