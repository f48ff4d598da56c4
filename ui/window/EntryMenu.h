#pragma once

class QMainWindow;
class QMenu;

// The Entry menu, before `before`: the PAC list's and the grid's commands,
// each running the handler of its tool bar button or context menu item.
void addEntryMenu(QMainWindow &window, QMenu *before);
