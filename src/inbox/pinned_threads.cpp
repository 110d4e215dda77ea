#include "model/app_model.h"

QList<Conversation> AppModel::mergePinned(const QList<Conversation>& list, const QString&) const { return list; }
