/*
 * Opens a content component as a dialog route and answers the value it closes with; isTrue tells a
 * confirmation's text "true" from the boolean true of a cancel.
 */
#include "WidgetGeneralDialog.h"

#include "ToolsNavigator.h"

QCoro::Task<QVariant> WidgetGeneralDialog::show(QUrl content, QString name, QVariantMap properties,
                                                bool isCancelable) {
    ToolsNavigator::Route route;
    route.name = std::move(name);
    route.source = std::move(content);
    route.properties = std::move(properties);
    route.transition = ToolsNavigator::Transition::dialog;
    route.isCancelable = isCancelable;
    const ToolsNavigator::Closed closed = co_await di.get<ToolsNavigator>().open(std::move(route));
    co_return closed.result;
}

bool WidgetGeneralDialog::isTrue(const QVariant& result) {
    // The type check comes first because QVariant(true).toString() is also "true"; without it a
    // backdrop tap would pass.
    return result.typeId() == QMetaType::QString && result.toString() == QLatin1String("true");
}
