#pragma once

#include <QStringList>

class QTextStream;

// The `quillmore` command: the application's own executable started with a
// command word. It works out the clone the terminal stands in (its top
// level, the repository its origin names, the branch), writes the request
// into the person's private requests folder and hands
// "quillmore://_cli/<id>" to the running application, starting it when none
// runs.
//
//   quillmore open           show the clone's changes
//   quillmore review [N]     review the clone's changes, or pull request N
//   quillmore pr             show the branch's pull request
//   quillmore ask [words…]   start a mission; piped output comes along
//   quillmore help
namespace CommandLineTool {

// Whether the arguments (program name first) are a command rather than a
// start of the application.
bool isCommand(const QStringList& arguments);

// Runs the command; the exit status. Standard input is read only for "ask"
// and only when it is not a terminal. Needs a QCoreApplication.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

}
