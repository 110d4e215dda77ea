#include "model/app_model.h"

QSet<qint64> AppModel::missionPullNumbers() const { return {}; }

QList<Conversation> AppModel::waitingThreads() const { return {}; }
