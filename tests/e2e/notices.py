"""The desktop's notification service, which the walk's bare X server lacks.
It answers as a service that shows banners with actions, writes each banner
it is asked for to a file (one JSON object a line), and sends a banner's
click when the walk calls its Click method with the banner's id. Prints
"ready" once it owns its name.

    notices.py LOG
"""

import json
import sys

from gi.repository import Gio, GLib

PATH = "/org/freedesktop/Notifications"
SERVICE = "org.freedesktop.Notifications"
NODE = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.quillmore.WalkNotices">
    <method name="Click"><arg direction="in" type="u"/></method>
  </interface>
</node>""")


def main():
    log_path = sys.argv[1]
    made = [0]

    def called(connection, sender, path, interface, method, parameters, invocation):
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("walk notices", "quillmore", "1", "1.2")))
        elif method == "Notify":
            app, replaces, _, summary, body, actions, hints, _ = parameters.unpack()
            if not replaces:
                made[0] += 1
            shown = replaces or made[0]
            with open(log_path, "a") as log:
                log.write(json.dumps({"id": shown, "app": app, "summary": summary, "body": body,
                                      "actions": actions, "hints": hints}, default=str) + "\n")
            invocation.return_value(GLib.Variant("(u)", (shown,)))
        elif method == "CloseNotification":
            connection.emit_signal(None, PATH, SERVICE, "NotificationClosed",
                                   GLib.Variant("(uu)", (parameters.unpack()[0], 3)))
            invocation.return_value(None)
        elif method == "Click":
            connection.emit_signal(None, PATH, SERVICE, "ActionInvoked",
                                   GLib.Variant("(us)", (parameters.unpack()[0], "default")))
            invocation.return_value(None)

    def connected(connection, _):
        for interface in NODE.interfaces:
            connection.register_object(PATH, interface, called, None, None)

    def owned(*_):
        print("ready", flush=True)

    def lost(*_):
        sys.exit("another service owns " + SERVICE)

    Gio.bus_own_name(Gio.BusType.SESSION, SERVICE, Gio.BusNameOwnerFlags.NONE, connected, owned, lost)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
