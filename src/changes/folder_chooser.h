#pragma once

#include <QString>

#include <optional>

// Asks the person for a folder. The application answers with the desktop's
// folder dialog; tests answer with a path of their own. GUI thread.
class FolderChooser {
public:
    struct Request {
        QString message; // what the folder is for
        QString prompt; // the accept button's words
        QString start; // the folder it opens at
        bool canCreate = false; // new folders may be made in it
    };

    virtual ~FolderChooser() = default;
    // The chosen folder, or none when the person cancelled.
    virtual std::optional<QString> choose(const Request& request) = 0;
};
