#pragma once

#include <QString>

#include <optional>

// Starting the application when the user logs in, through an XDG autostart
// entry "<autostart folder>/quillmore.desktop". Whether it is on is always
// read back from that file (present, and neither hidden nor switched off by
// the desktop's own key), never remembered here, so the switch shows what the
// desktop will do.
//
// GUI thread; every call is a short file operation.
class LoginItem {
public:
    // `folder`: the autostart folder. `program`: the executable the entry
    // starts; none for a build that is not installed, which never registers.
    LoginItem(QString folder, std::optional<QString> program);

    // The user's autostart folder ($XDG_CONFIG_HOME/autostart) and this
    // executable, unless it runs from inside a CMake build folder.
    static LoginItem& system();

    QString entryPath() const;
    bool isEnabled() const;

    // Writes or removes the entry. Gives the sentence to show when that was
    // refused or failed, none when it went through.
    std::optional<QString> setEnabled(bool on);

    // The desktop entry that starts `program`. Pure.
    static QByteArray entryText(const QString& program);

private:
    QString m_folder;
    std::optional<QString> m_program;
};
