#pragma once

// The right pane of the Changes screen: one file's diff, every diff, or the
// agent's review of the local changes.
enum class ChangesTab { file, all, review };
