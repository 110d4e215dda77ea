#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

// The keys of a panel or an editor over its text fields: Escape cancels,
// Ctrl+Return (or Enter) submits, and a Return without modifiers in a field
// that has a Return of its own runs that. Only the keys acted on are taken;
// the rest reach the field. GUI thread only.
class PanelKeys : public QObject {
public:
    struct Actions {
        std::function<void()> escape; // none: Escape reaches the field
        std::function<void()> submit; // none: Ctrl+Return reaches the field
    };

    explicit PanelKeys(Actions actions, QObject* parent);

    // Watches `field`; `onReturn`, when given, runs on a plain Return in it.
    void watch(QWidget* field, std::function<void()> onReturn = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Actions m_actions;
    QHash<const QObject*, std::function<void()>> m_returns;
};
