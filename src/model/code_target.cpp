/*
 * Builds a target's GitHub address from the web root, the encoded repository name and a suffix
 * chosen by the variant's case. std::visit needs an overload for each case, so a new case without
 * one does not compile.
 */
#include "model/code_target.h"

#include <QUrl>

namespace {

const QString webRoot = QStringLiteral("https://github.com");

// Each "/"-separated part of `path`, percent-encoded as a path segment.
QString encodedPath(const QString& path)
{
    // Splitting first keeps the slashes as separators; encoding the whole path would turn them
    // into %2F. "a b/c" becomes "a%20b/c".
    QStringList segments = path.split(u'/');
    for (QString& segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(u'/');
}

} // namespace

QString CodeTarget::webURL(const QString& fullName) const
{
    struct Suffix {
        QString operator()(const Releases&) const { return QStringLiteral("/releases"); }
        QString operator()(const Commit& c) const
        {
            return QStringLiteral("/commit/") + QString::fromLatin1(QUrl::toPercentEncoding(c.sha));
        }
        QString operator()(const Run& r) const { return QStringLiteral("/actions/runs/") + QString::number(r.runId); }
        QString operator()(const Actions&) const { return QStringLiteral("/actions"); }
        QString operator()(const Security& s) const
        {
            const QString page = QStringLiteral("/security/dependabot");
            if (!s.package)
                return page;
            // Unreserved characters only: the colon and the blank are encoded.
            const QString filter = QStringLiteral("is:open package:") + *s.package;
            // Package "foo" gives "?q=is%3Aopen%20package%3Afoo". A package that is present but
            // empty still adds the filter.
            return page + QStringLiteral("?q=") + QString::fromLatin1(QUrl::toPercentEncoding(filter));
        }
    };
    return webRoot + u'/' + encodedPath(fullName) + std::visit(Suffix{}, m_case);
}
