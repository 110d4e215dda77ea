#pragma once

#include "model/drop_state.h"
#include "pulls/own_text.h"

#include <QList>
#include <QWidget>

#include <functional>

class Dropdown;

// The "…" button beside one of the user's own texts: its dropdown offers
// "edit <noun>" and, for comments and line comments, "delete". The button
// is also the anchor of the delete confirmation ("own-" + the text's page
// id). GUI thread only.
class OwnTextMenu : public QWidget {
    Q_OBJECT
public:
    OwnTextMenu(OwnText what, const QString& id, std::function<void()> onEdit, std::function<void()> onDelete,
        QWidget* parent = nullptr);

    static QList<DropItem> items(const OwnText& what, std::function<void()> onEdit, std::function<void()> onDelete);

    Dropdown* dropdown() const { return m_dropdown; }

private:
    Dropdown* m_dropdown = nullptr;
};
