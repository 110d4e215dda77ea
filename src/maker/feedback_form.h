#pragma once

#include "maker/feedback_kind.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class Overlays;
class QNetworkRequest;

// One opening of the feedback panel: the kind, the note and the reply
// address as typed, and the send under way with its failure sentence. Send
// posts the note as JSON to the feedback endpoint (20 seconds at most); a
// 2xx reply thanks on the toast and closes the panel, but only while this
// opening still shows, so a panel opened anew keeps its note. A refusal
// shows the service's "error" text or a plain sentence, a request that
// reached nobody says so; the inputs stay. Without an endpoint the note goes
// to the mail program; without an endpoint and a mail address feedback is
// unavailable. A send outlives the form: its toast still shows after the
// panel closed.
//
// GUI thread only.
class FeedbackForm final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Overlays& overlays;
        std::optional<QUrl> endpoint; // "api/feedback" under the service's address
        QString mailAddress; // empty without one
        QString appVersion; // as feedbackAppVersion gives it
        QString systemVersion; // as feedbackSystemVersion gives it
        std::chrono::milliseconds timeout{20'000};
    };

    // The application's addresses, version and system.
    static Services servicesFor(Overlays& overlays);

    explicit FeedbackForm(Services services, QObject* parent = nullptr);

    FeedbackKind kind() const { return m_kind; }
    void setKind(FeedbackKind kind);
    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    bool sending() const { return m_sending; }
    const std::optional<QString>& failure() const { return m_failure; }

    // Neither an endpoint nor a mail address: nothing can be sent.
    bool available() const { return m_services.endpoint || !m_services.mailAddress.isEmpty(); }
    bool canMail() const { return !m_services.mailAddress.isEmpty(); }
    const QString& mailAddress() const { return m_services.mailAddress; }
    // The trimmed note has 3 characters or more, nothing is being sent, and
    // there is somewhere to send it.
    bool canSend() const;
    // The line that says what goes with the note.
    QString disclosure() const;

    // Starts the request (or, without an endpoint, opens the mail); returns at once.
    void send();
    // Closes the panel (cancel, Escape); a send under way runs on.
    void close();
    // Opens the note as a new mail to the maker's address; the form stays as it is.
    void mailInstead();
    // The mail link with the note, kind, version and system; none without an address.
    std::optional<QUrl> mailLink() const;
    // What goes to the endpoint: kind, message, email, app and os.
    QByteArray requestBody() const;

Q_SIGNALS:
    // Any input or the send's state changed.
    void changed();

private:
    // Runs one send to its end, also after the form (and its panel) went;
    // the overlays outlive both.
    static QCoro::Task<> post(QPointer<FeedbackForm> form, Overlays& overlays, QNetworkRequest request, QByteArray body,
        QString host, bool canMail);
    void finishSend(std::optional<QString> failure);

    Services m_services;
    FeedbackKind m_kind = FeedbackKind::idea;
    QString m_message;
    QString m_email;
    bool m_sending = false;
    std::optional<QString> m_failure;
    // Still the panel on screen; a closed panel's success closes no other.
    bool m_showing = true;
};

// "1.4.0 (212)": the version, and the build in brackets.
QString feedbackAppVersion(const QString& version, const QString& build);
// The running system's name and version, as the desktop names it.
QString feedbackSystemVersion();
