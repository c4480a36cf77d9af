#pragma once

#include "AppContext.h"

#include <QFile>
#include <gtest/gtest.h>

// The realistic contexts in tests/data/contexts, shared with the simulator and the demo.
inline std::string fixtureText(const char* name) {
    QFile file(QStringLiteral(GS_CONTEXT_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

inline AppContext fixture(const char* name) {
    return AppContext::parse(fixtureText(name));
}
