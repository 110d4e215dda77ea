#pragma once

#include <QAbstractButton>
#include <QString>

class TipHover;

// The "show commands" switch: flips one Bool of the settings store under
// `key` (false when unset). While it is on the ask boxes offer the command
// mode and the step lists show the real commands; while off, everything
// reads as sentences. Every switch and box on the key sees a change at once.
// GUI thread only.
class ShowCommandsSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr const char* codeKey = "code.showCommands";

    explicit ShowCommandsSwitch(QString key = QString::fromLatin1(codeKey), QWidget* parent = nullptr);

    bool on() const;
    // The hover tip: what pressing it will show.
    QString tip() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QString m_key;
    TipHover* m_tip;
    double m_knob; // 0 at the leading end (off), 1 at the trailing end (on)
};
