#pragma once

#include "AppContext.h"
#include "TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

// The realistic contexts in tests/data/contexts, shared with the simulator and the demo.
inline std::string fixtureText(const char* name) {
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/") + QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

inline AppContext fixture(const char* name) {
    return AppContext::parse(fixtureText(name));
}
