/*
 * Maps the navigation enumerations to text and back, and derives their titles from the same text.
 * The rawValue switches are the one source of the strings: parsing compares its input with the
 * rawValue of each listed case, and titles capitalise it. A case left out of its list still
 * converts to text but can't be parsed back.
 */
#include "model/app_section.h"

namespace {

template <class E>
std::optional<E> fromRaw(const QString& raw, const QList<E>& cases)
{
    // A linear search over `cases`; an empty text matches no raw value and so ends in nullopt.
    for (E value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

// "pulls" becomes "P" + "ulls"; left and mid accept an empty string, so no length check is needed.
QString capitalised(const QString& raw) { return raw.left(1).toUpper() + raw.mid(1); }

}

QString rawValue(AppSection section)
{
    // Without a default label, compilers can warn about an enumerator that has no case here.
    switch (section) {
    case AppSection::inbox:
        return QStringLiteral("inbox");
    case AppSection::missions:
        return QStringLiteral("missions");
    case AppSection::code:
        return QStringLiteral("code");
    case AppSection::changes:
        return QStringLiteral("changes");
    case AppSection::settings:
        return QStringLiteral("settings");
    }
    Q_UNREACHABLE();
    return {};
}

QString rawValue(ListTab tab)
{
    switch (tab) {
    case ListTab::all:
        return QStringLiteral("all");
    case ListTab::waiting:
        return QStringLiteral("waiting");
    case ListTab::pulls:
        return QStringLiteral("pulls");
    case ListTab::issues:
        return QStringLiteral("issues");
    case ListTab::closed:
        return QStringLiteral("closed");
    }
    Q_UNREACHABLE();
    return {};
}

QString rawValue(MissionsPane pane)
{
    switch (pane) {
    case MissionsPane::missions:
        return QStringLiteral("missions");
    case MissionsPane::batches:
        return QStringLiteral("batches");
    }
    Q_UNREACHABLE();
    return {};
}

QList<AppSection> allAppSections()
{
    return {AppSection::inbox, AppSection::missions, AppSection::code, AppSection::changes, AppSection::settings};
}

QList<ListTab> allListTabs()
{
    return {ListTab::all, ListTab::waiting, ListTab::pulls, ListTab::issues, ListTab::closed};
}

std::optional<AppSection> appSectionFromRaw(const QString& raw) { return fromRaw(raw, allAppSections()); }
std::optional<ListTab> listTabFromRaw(const QString& raw) { return fromRaw(raw, allListTabs()); }

std::optional<MissionsPane> missionsPaneFromRaw(const QString& raw)
{
    // This list is the only one for panes, so a new pane must be added here to be parsed.
    return fromRaw(raw, QList<MissionsPane>{MissionsPane::missions, MissionsPane::batches});
}

QString title(ListTab tab)
{
    // Capitalising alone would give just "All".
    if (tab == ListTab::all)
        return QStringLiteral("All Repositories");
    return capitalised(rawValue(tab));
}

QString title(AppSection section) { return capitalised(rawValue(section)); }
