#include "platform/own_launch.h"

#include <unistd.h>

namespace OwnLaunch {

QString variable() { return QStringLiteral("QUILLMORE_APP"); }

QString value() { return QString::number(::getpid()); }

QString entry() { return variable() + u'=' + value(); }

void markEnvironment() { qputenv("QUILLMORE_APP", value().toLatin1()); }

}
