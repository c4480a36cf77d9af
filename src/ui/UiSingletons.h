#pragma once

#include "Registry.h"
#include "ServiceAssets.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "UiTools.h"

#include <QAbstractItemModel>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The registry's services as the module's QML singletons. The registry owns each object and hands the
// same one to every engine; QML must never delete it.
template <typename T>
T* registryInstance() {
    T* object = &di.get<T>();
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

struct DesignSingleton {
    Q_GADGET
    QML_FOREIGN(ServiceHalvexDesign)
    QML_NAMED_ELEMENT(Design)
    QML_SINGLETON
public:
    static ServiceHalvexDesign* create(QQmlEngine*, QJSEngine*) {
        return registryInstance<ServiceHalvexDesign>();
    }
};

// The types of the design's role and text objects (`Design.basic`, `Design.texts`), known by name to
// the QML tools only.
struct DesignRolesForeign {
    Q_GADGET
    QML_FOREIGN(DesignRoles)
    QML_ANONYMOUS
};

struct DesignTextsForeign {
    Q_GADGET
    QML_FOREIGN(DesignTexts)
    QML_ANONYMOUS
};

// The base of the list models that QML instantiates; the QML modules of Qt 6.4 do not describe it.
struct AbstractItemModelForeign {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

// "Scale" is taken by QtQuick's transform.
struct DisplayScaleSingleton {
    Q_GADGET
    QML_FOREIGN(ServiceDisplayScale)
    QML_NAMED_ELEMENT(DisplayScale)
    QML_SINGLETON
public:
    static ServiceDisplayScale* create(QQmlEngine*, QJSEngine*) {
        return registryInstance<ServiceDisplayScale>();
    }
};

struct NavigatorSingleton {
    Q_GADGET
    QML_FOREIGN(ToolsNavigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
public:
    static ToolsNavigator* create(QQmlEngine*, QJSEngine*) { return registryInstance<ToolsNavigator>(); }
};

struct AssetsSingleton {
    Q_GADGET
    QML_FOREIGN(ServiceAssets)
    QML_NAMED_ELEMENT(Assets)
    QML_SINGLETON
public:
    static ServiceAssets* create(QQmlEngine*, QJSEngine*) { return registryInstance<ServiceAssets>(); }
};

struct UiToolsSingleton {
    Q_GADGET
    QML_FOREIGN(UiTools)
    QML_NAMED_ELEMENT(UiTools)
    QML_SINGLETON
public:
    static UiTools* create(QQmlEngine*, QJSEngine*) { return registryInstance<UiTools>(); }
};

struct ProgressSingleton {
    Q_GADGET
    QML_FOREIGN(ToolsProgressIndicator)
    QML_NAMED_ELEMENT(Progress)
    QML_SINGLETON
public:
    static ToolsProgressIndicator* create(QQmlEngine*, QJSEngine*) {
        return registryInstance<ToolsProgressIndicator>();
    }
};

struct FlushbarSingleton {
    Q_GADGET
    QML_FOREIGN(ToolsFlushbar)
    QML_NAMED_ELEMENT(Flushbar)
    QML_SINGLETON
public:
    static ToolsFlushbar* create(QQmlEngine*, QJSEngine*) { return registryInstance<ToolsFlushbar>(); }
};
