/*
 * Formats dates in the Japanese imperial calendar and widens half-width text through ICU. A
 * Gregorian calendar turns each date into an instant, and a SimpleDateFormat holding a Japanese
 * calendar writes that instant out; the two string helpers pass UTF-16 code units between QString
 * and ICU.
 */
#include "platform/japanese_dates.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/translit.h>

#include <memory>

namespace platform {
namespace {

// Both sides hold UTF-16, so the code units are handed over as they are, without any conversion.
icu::UnicodeString to_icu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString from_icu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Formats noon of the date in UTC with an ICU pattern of the Japanese calendar;
// only the calendar day matters, so no time zone can move it across midnight.
QString format_japanese(const QDate& date, const char16_t* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale("ja_JP@calendar=japanese");
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), locale, status);
    if (U_FAILURE(status)) return {};
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
    std::unique_ptr<icu::Calendar> gregorian(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale("en_US"), status));
    if (U_FAILURE(status)) return {};
    gregorian->clear();
    // ICU counts months from 0 and QDate from 1, so March 2024 is set as month 2.
    gregorian->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
    const UDate instant = gregorian->getTime(status);
    if (U_FAILURE(status)) return {};
    format.adoptCalendar(calendar.release());
    icu::UnicodeString out;
    format.format(instant, out);
    return from_icu(out);
}

}  // namespace

QString era_name(const QDate& date) { return format_japanese(date, u"GGGG"); }

QString era_year(const QDate& date, bool with_nen) { return format_japanese(date, with_nen ? u"y年" : u"y"); }

QString to_full_width(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    // Built once, on the first call; if ICU cannot make it, it stays null and every call returns
    // the text unchanged.
    static std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
    if (!transliterator) return text;
    icu::UnicodeString buffer = to_icu(text);
    transliterator->transliterate(buffer);
    return from_icu(buffer);
}

}  // namespace platform
