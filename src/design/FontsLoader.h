#pragma once

#include "JsonSerializableModel.h"

#include <QCoro/QCoroTask>
#include <QStringList>

// Font files of the white-label design.
class FontsLoader {
public:
    // Every "font_family" value, in order of discovery without repeats, of the preset objects of the
    // configuration service's answer: "general_config"/"config", every brand's "config" and every
    // "config" of its localizations. Throws JsonDecodeError when "brands", a brand's "config" or
    // its "localizations" is missing.
    static QStringList collectFontFamilies(const Json& response);
    // Downloads every collected value that is a file path ("fonts/Brand.ttf") from `host` and saves
    // it in the documents folder under its file name. Fails with AppBuilderException.
    static QCoro::Task<void> download(QString host, Json response);
};
