#pragma once

#include <QStringList>

class QQmlEngine;

// The QML module "GuestScreen": the registry services behind its singletons (UiSingletons.h), the tinted
// icon provider, and the list of the module's components.
class UiModule {
public:
    // Registers the view objects the registry does not have yet (navigator, UI periods, tools).
    static void registerServices();
    // Everything an engine needs before it loads a component of the module.
    static void setUpEngine(QQmlEngine& engine);
    // Every QML file of the module as a "qrc:" URL, sorted.
    static QStringList componentUrls();
};
