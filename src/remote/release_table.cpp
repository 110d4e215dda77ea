/*
 * Holds the table of releases, built on first use and shared afterwards.
 */
#include "remote/release.h"

const QList<Release>& Release::all()
{
    static const QList<Release> table = {
        {QStringLiteral("0.1.0"), QStringLiteral("2026-11-23"), QStringLiteral("First release"), {}, {}, {}},
    };
    return table;
}
