/*
 * Reads one user default to choose the wording, with false as the fallback that gives plain words,
 * and passes on changes of that key alone.
 */
#include "changes/changes_wording.h"

#include "platform/defaults.h"

namespace {

const QString showCommandsKey = QStringLiteral("code.showCommands");

}

bool plainWording() { return !Defaults::shared().boolValue(showCommandsKey, false); }

QMetaObject::Connection followWording(QObject* context, std::function<void()> changed)
{
    return QObject::connect(
        &Defaults::shared(), &Defaults::changed, context, [changed = std::move(changed)](const QString& key) {
            if (key == showCommandsKey)
                changed();
        });
}
