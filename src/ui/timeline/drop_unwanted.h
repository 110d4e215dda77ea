#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Deletes the views whose keys are not wanted any more.
template <class View>
void dropUnwanted(QHash<QString, View*>& views, const QSet<QString>& wanted)
{
    for (auto view = views.begin(); view != views.end();) {
        if (wanted.contains(view.key())) {
            ++view;
            continue;
        }
        // Out of the list before it goes: its going can send the events that read the list.
        View* gone = view.value();
        view = views.erase(view);
        delete gone;
    }
}
