#include "platform/x11_hot_key.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_keysym_t keysymK = 0x006b;
constexpr uint16_t hotKeyModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Caps Lock and Num Lock (Mod2 on every common layout) must not stop the
// key, so each combination of them is grabbed too.
constexpr uint16_t lockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers a press is compared on: a press with Shift or Super added is
// another combination.
constexpr uint16_t comparedModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The first key code that types `keysym` in the current keyboard map; 0 when none does.
quint8 keycodeFor(xcb_connection_t* connection, xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr),
        &std::free);
    if (!reply)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKeycode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int level = 0; level < perKeycode; ++level) {
            if (keysyms[code * perKeycode + level] == keysym)
                return static_cast<quint8>(first + code);
        }
    }
    return 0;
}

QList<xcb_window_t> rootWindows(xcb_connection_t* connection)
{
    QList<xcb_window_t> roots;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        roots.append(it.data->root);
    return roots;
}

}

X11HotKey::X11HotKey(xcb_connection_t* connection, QObject* parent)
    : GlobalHotKey(parent)
    , m_connection(connection)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKey::~X11HotKey() { QCoreApplication::instance()->removeNativeEventFilter(this); }

void X11HotKey::registerKey()
{
    if (m_registered)
        return;
    m_keycode = keycodeFor(m_connection, keysymK);
    if (m_keycode == 0)
        return;
    bool grabbed = true;
    for (const xcb_window_t root : rootWindows(m_connection)) {
        for (const uint16_t locks : lockMasks) {
            // Checked, so that a combination another program holds fails
            // here instead of as an error in the application's log.
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(
                m_connection, 0, root, hotKeyModifiers | locks, m_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                grabbed = false;
                std::free(error);
            }
        }
    }
    m_registered = grabbed;
    if (!grabbed)
        unregisterKey();
}

void X11HotKey::unregisterKey()
{
    if (m_keycode == 0)
        return;
    for (const xcb_window_t root : rootWindows(m_connection)) {
        for (const uint16_t locks : lockMasks)
            xcb_ungrab_key(m_connection, m_keycode, root, hotKeyModifiers | locks);
    }
    xcb_flush(m_connection);
    m_registered = false;
}

bool X11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_registered || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (press->detail != m_keycode || (press->state & comparedModifiers) != hotKeyModifiers)
        return false;
    QMetaObject::invokeMethod(this, &GlobalHotKey::pressed, Qt::QueuedConnection);
    return false;
}
