#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ConversationData;
class FeatureGate;
class MergeChoice;
class ModelClock;
class Opener;
class Overlays;
class PullActions;
class QWidget;
class Repositories;

// The merge controls of a pull request's page: merging (or queueing), the
// merge queue and auto-merge, updating the branch, reverting and the draft
// state. Each asks through a confirmation card anchored at its header action
// where it asks at all, and reloads the page's data after a success. GUI
// thread only; the card's action and every task hold this object weakly.
class MergeControls final : public QObject {
    Q_OBJECT
public:
    // All must outlive the controls.
    MergeControls(ConversationData& data, PullActions& actions, Repositories& repositories, FeatureGate& features,
        Opener& opener, Overlays& overlays, ModelClock& clock, QObject* parent = nullptr);

    // The head the user saw when asking to merge: GitHub refuses the merge
    // when the head moved since.
    const std::optional<QString>& mergeSHA() const { return m_mergeSHA; }
    void setMergeSHA(const std::optional<QString>& value);

    // Makes the merge options shown inside the merge card (a view, given by
    // the host): the choice, the methods allowed, whether auto-merge is
    // offered, and the branch offered for deletion.
    using MergeOptionsMaker = std::function<QWidget*(
        MergeChoice& choice, QStringList methods, bool offerAuto, std::optional<QString> branch)>;
    void setMergeOptionsMaker(MergeOptionsMaker maker);
    // Each asks through a confirmation card anchored at the header action.
    void mergeAction();
    void queueAction();
    void updateAction();
    void dequeueAction();
    void autoMergeOffAction();
    void revertAction();
    QCoro::Task<bool> setDraft(bool draft);
    // The merge key and button: remember the head seen, then mergeAction.
    void mergeFromHead();

Q_SIGNALS:
    void mergeSHAChanged();

private:
    QCoro::Task<> runMerge(bool autoMerge, QString method, bool deleteBranch, QStringList methods,
        std::optional<QString> branch, QString base);
    QCoro::Task<> runUpdate(QString base, std::optional<QString> head);
    QCoro::Task<> runThenReload(QCoro::Task<bool> action);
    QCoro::Task<> runRevert(QString nodeId);

    ConversationData& m_data;
    PullActions& m_actions;
    Repositories& m_repositories;
    FeatureGate& m_features;
    Opener& m_opener;
    Overlays& m_overlays;
    ModelClock& m_clock;
    MergeOptionsMaker m_mergeOptionsMaker;
    std::optional<QString> m_mergeSHA;
};
