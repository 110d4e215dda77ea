/*
 * Ties each dismiss reason to two fixed texts, the code exchanged with GitHub and the words shown
 * to the user. The way back from a code has no table of its own: it runs dismissCode over the
 * dismissReasons list.
 */
#include "admin/dependabot_dismiss_reason.h"

const QList<DismissReason>& dismissReasons()
{
    // Built on the first call and shared by later ones. A reason missing here would not be found
    // by dismissReasonOf, even if dismissCode had a text for it.
    static const QList<DismissReason> all{DismissReason::fixStarted, DismissReason::tolerableRisk,
        DismissReason::noBandwidth, DismissReason::notUsed, DismissReason::inaccurate};
    return all;
}

QString dismissCode(DismissReason reason)
{
    switch (reason) {
    case DismissReason::fixStarted:
        return QStringLiteral("fix_started");
    case DismissReason::tolerableRisk:
        return QStringLiteral("tolerable_risk");
    case DismissReason::noBandwidth:
        return QStringLiteral("no_bandwidth");
    case DismissReason::notUsed:
        return QStringLiteral("not_used");
    case DismissReason::inaccurate:
        return QStringLiteral("inaccurate");
    }
    // Reached only by a value outside the enum, which gets a null string.
    return {};
}

QString dismissLabel(DismissReason reason)
{
    switch (reason) {
    case DismissReason::fixStarted:
        return QStringLiteral("a fix has started");
    case DismissReason::tolerableRisk:
        return QStringLiteral("risk is tolerable");
    case DismissReason::noBandwidth:
        return QStringLiteral("no time to fix it");
    case DismissReason::notUsed:
        return QStringLiteral("the code isn't used");
    case DismissReason::inaccurate:
        return QStringLiteral("the alert is wrong");
    }
    return {};
}

// For example "not_used" fails against the first three codes and returns on the fourth; "Not_Used"
// matches none, as the comparison respects case.
std::optional<DismissReason> dismissReasonOf(const QString& code)
{
    for (DismissReason reason : dismissReasons()) {
        if (dismissCode(reason) == code)
            return reason;
    }
    return std::nullopt;
}
