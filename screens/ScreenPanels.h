#pragma once
// The screens and panels of the game scene, declared for the headers that point at them all:
// the screen controller, the focus hand, the scene's builders.

class TipsPanel;
class ViewGame;
class ViewGameExit;
class ViewLose;
class ViewMenu;
class ViewPause;
class ViewSelect;
class ViewSelectMap;
class ViewShop;
class ViewWin;
