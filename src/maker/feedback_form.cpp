/*
 * Holds what is typed in the feedback panel and sends it, by request or by mail. Sending marks the
 * form busy, takes a snapshot of the inputs and starts a detached coroutine that awaits the reply.
 * The coroutine shows the toast itself and reports back to the form only if it still exists. That
 * report ends the busy state and either closes the panel or stores the failure sentence.
 */
#include "maker/feedback_form.h"

#include "core/character_count.h"
#include "core/spawn.h"
#include "core/text_cutting.h"
#include "model/overlays.h"
#include "platform/url_opener.h"
#include "maker/app_version.h"
#include "maker/service_addresses.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSysInfo>
#include <QUrlQuery>

#include <qcoro/qcoronetworkreply.h>

namespace {

constexpr int shortestNote = 3;

// The process's one session for the maker's service.
QNetworkAccessManager& sharedSession()
{
    // The application owns the session; once it is deleted the pointer reads null and the next
    // call makes a new one.
    static QPointer<QNetworkAccessManager> session;
    if (!session)
        session = new QNetworkAccessManager(QCoreApplication::instance());
    return *session;
}

// The reply's own sentence: a text "error" member of a JSON object.
std::optional<QString> errorText(const QByteArray& body)
{
    // No step here needs its own check: a body that is not JSON gives an empty object, whose
    // missing member is not a string, so the result is none.
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error"));
    return error.isString() ? std::optional(error.toString()) : std::nullopt;
}

} // namespace

// The form can be destroyed during the wait, so the coroutine holds copies of everything it needs
// from it and checks the QPointer before touching it. The overlays come by reference and must
// outlive the send.
QCoro::Task<> FeedbackForm::post(QPointer<FeedbackForm> form, Overlays& overlays, QNetworkRequest request,
    QByteArray body, QString host, bool canMail)
{
    // Deletion is deferred because the coroutine can resume from within the reply's finished
    // signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        sharedSession().post(request, body), [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<QString> failure;
    // The outcome hangs on the HTTP status. None at all means no response arrived, as with a
    // failed connection or a time-out before any answer, so there is no service text to look for.
    if (!status.isValid()) {
        failure = QStringLiteral("Couldn't reach ") + host
            + (canMail ? QStringLiteral(". Check your connection, or email it instead.")
                       : QStringLiteral(". Check your connection."));
    } else if (status.toInt() < 200 || status.toInt() > 299) {
        failure = errorText(reply->readAll()).value_or(QStringLiteral("Couldn't send it right now."));
    } else {
        overlays.showToast(QStringLiteral("Thanks, it's on its way."));
    }
    if (form)
        form->finishSend(failure);
}

FeedbackForm::Services FeedbackForm::servicesFor(Overlays& overlays)
{
    const std::optional<QUrl> root = serviceRoot();
    // The path is resolved as a relative URL, so the root's trailing slash matters: a root path of
    // "/x/" gives "/x/api/feedback", but "/x" gives "/api/feedback".
    return Services{.overlays = overlays,
        .endpoint = root ? std::optional(root->resolved(QUrl(QStringLiteral("api/feedback")))) : std::nullopt,
        .mailAddress = feedbackEmail(),
        .appVersion = feedbackAppVersion(appVersion(), appBuild()),
        .systemVersion = feedbackSystemVersion()};
}

FeedbackForm::FeedbackForm(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Once hidden, this form never counts as showing again, even if the panel reopens while its
    // send is running. Otherwise a late success could close the newer panel.
    connect(&m_services.overlays, &Overlays::showFeedbackChanged, this, [this] {
        if (!m_services.overlays.showFeedback())
            m_showing = false;
    });
}

void FeedbackForm::setKind(FeedbackKind kind)
{
    // An unchanged value emits nothing, so a view that writes back what it has just read starts no
    // loop of updates. The other setters do the same.
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT changed();
}

void FeedbackForm::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT changed();
}

void FeedbackForm::setEmail(const QString& email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT changed();
}

bool FeedbackForm::canSend() const
{
    // Surrounding blanks do not help a note reach the minimum: "  ok  " trims to two characters
    // and can't be sent.
    return available() && !m_sending && characterCount(m_message.trimmed()) >= shortestNote;
}

QString FeedbackForm::disclosure() const
{
    return QStringLiteral("Sends your message, Quillmore ") + m_services.appVersion + QStringLiteral(" and ")
        + m_services.systemVersion + (m_email.isEmpty() ? QString() : QStringLiteral(", and your email"))
        + QStringLiteral(". Nothing else.");
}

QByteArray FeedbackForm::requestBody() const
{
    // The email member is present even when the field was left empty.
    const QJsonObject body{{QStringLiteral("kind"), feedbackKindName(m_kind)},
        {QStringLiteral("message"), m_message.trimmed()}, {QStringLiteral("email"), trimBlanks(m_email)},
        {QStringLiteral("app"), m_services.appVersion}, {QStringLiteral("os"), m_services.systemVersion}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void FeedbackForm::send()
{
    // Checked here as well as in the view: the busy flag is part of it, so a second call during a
    // send does nothing.
    if (!canSend())
        return;
    // canSend has passed, so a mail address exists when the endpoint does not. This way out leaves
    // the busy flag and the failure as they were.
    if (!m_services.endpoint) {
        mailInstead();
        return;
    }
    // The flag is set before the request starts, and a single signal announces both the busy state
    // and the cleared failure.
    m_sending = true;
    m_failure.reset();
    Q_EMIT changed();
    QNetworkRequest request(*m_services.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(int(m_services.timeout.count()));
    // The body is built now, so edits made during the send do not change what goes out.
    spawn(post(this, m_services.overlays, request, requestBody(), m_services.endpoint->host(), canMail()),
        &m_services.overlays, QStringLiteral("sending feedback"));
}

void FeedbackForm::close() { m_services.overlays.setShowFeedback(false); }

void FeedbackForm::finishSend(std::optional<QString> failure)
{
    if (!failure && m_showing)
        m_services.overlays.setShowFeedback(false);
    // This part runs for success and failure alike. A success clears the stored sentence, and the
    // busy flag must fall either way, or canSend would stay false for good.
    m_failure = std::move(failure);
    m_sending = false;
    Q_EMIT changed();
}

std::optional<QUrl> FeedbackForm::mailLink() const
{
    if (m_services.mailAddress.isEmpty())
        return std::nullopt;
    const QString kind = feedbackKindName(m_kind);
    // The details follow the note below a dash line, one to a line, where the sender can see them
    // in the mail program.
    const QString body = m_message.trimmed() + QStringLiteral("\n\n—\nkind: ") + kind + QStringLiteral("\napp: ")
        + m_services.appVersion + QStringLiteral("\nsystem: ") + m_services.systemVersion;
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(m_services.mailAddress);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Quillmore ") + kind);
    query.addQueryItem(QStringLiteral("body"), body);
    link.setQuery(query);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

void FeedbackForm::mailInstead()
{
    // Without a mail address there is no link, and the call does nothing.
    if (const std::optional<QUrl> link = mailLink())
        UrlOpener::openMail(*link);
}

QString feedbackAppVersion(const QString& version, const QString& build)
{
    // An empty version with build 212 gives "dev (212)"; an empty build drops the brackets too.
    const QString shown = version.isEmpty() ? QStringLiteral("dev") : version;
    return build.isEmpty() ? shown : shown + QStringLiteral(" (") + build + QLatin1Char(')');
}

QString feedbackSystemVersion() { return QSysInfo::prettyProductName(); }
