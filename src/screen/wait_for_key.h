// The wait that holds a record sheet on the screen until the user presses a
// key or the left mouse button, and the end that every sheet shares. The
// selection list is in selection_list.h.
#pragma once

// Returns true once a keystroke was taken out of the keyboard buffer or a
// mouse event with the left button alone came in. Never returns false.
bool WaitForKeyOrClick();

// The end of every sheet: parks the cursor at the start of the row below
// the cursor and waits for a key or a left click.
void EndSheet();
