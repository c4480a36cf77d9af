# Precompiled headers: the heavy third-party headers are parsed once per tree instead of once per
# source. A target takes one with target_precompile_headers(<target> REUSE_FROM gs_pch), gs_pch_test
# (adds GoogleTest) or gs_pch_ui (adds Qt Quick).
# GCC uses a precompiled header only where every macro defined when it was made is defined the same
# way, so these targets define only what all their users define (Qt Core and Gui and the project's
# own); the other libraries lend their include folders only.

set(gs_pch_headers
  <algorithm> <chrono> <deque> <functional> <map> <memory> <optional> <stdexcept> <string> <vector>
  <nlohmann/json.hpp>
  <boost/multiprecision/cpp_int.hpp>
  <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QHash> <QObject> <QPointer> <QRegularExpression>
  <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QVariantMap>
  <QNetworkAccessManager> <QNetworkReply>
  <QCoro/QCoroTask> <QCoro/QCoroTimer> <QCoro/QCoroNetworkReply>)

# gs_add_pch(<name> HEADERS <headers...> LIBS <linked libraries...> INCLUDES_OF <libraries...>)
function(gs_add_pch name)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS;INCLUDES_OF" ${ARGN})
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE Qt6::Core Qt6::Gui QCoro6::Core nlohmann_json::nlohmann_json Boost::headers
                                        ${P_LIBS})
  foreach(library Qt6::Network QCoro6::Network ${P_INCLUDES_OF})
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${name} PRIVATE ${gs_pch_headers} ${P_HEADERS})
endfunction()

gs_add_pch(gs_pch)
gs_add_pch(gs_pch_test HEADERS <gtest/gtest.h> <gmock/gmock.h> LIBS GTest::gtest GTest::gmock)
if(GS_BUILD_UI)
  gs_add_pch(gs_pch_ui HEADERS <QQmlEngine> <QQuickItem> <QQuickWindow> <QtQml/qqmlprivate.h> LIBS Qt6::Quick)
endif()
