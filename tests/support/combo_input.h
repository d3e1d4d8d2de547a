#pragma once

class QComboBox;

// A user's pick of an entry from the open list of a combo box, by the mouse:
// what a window must take as a choice (setting the index from code is none).
void pick_from_list(QComboBox* box, int row);
