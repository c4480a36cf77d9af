/*
 * Resolves one translation key to its text, in the form fixed at construction.
 */
#include "DesignTexts.h"

QString DesignTexts::text(AppTranslates::Key key) const {
    return m_titles ? AppTranslates::toUpperCaseIfDefault(key) : AppTranslates::toString(key);
}
