#include "ui/looks/ForcePopupsInParentWindow.h"

juce::Component* ForcePopupsInParentWindow::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // The options hold the parent weakly: a deleted parent reads as none.
    return options.getParentComponent();
}
