# The product's facts, in one place: the version comes from project(), the
# rest is set here. The program's headers, the AppStream metainfo, the
# manual page and the package's files are made from them when the build is
# configured.
set(ZWIRNEL_PRODUCT_NAME "KALMIR® Zwirnel")
set(ZWIRNEL_APP_ID "example.kalmir.Zwirnel")
set(ZWIRNEL_SUMMARY "Dateien mit gleichem Namen finden")
set(ZWIRNEL_RELEASE_DATE "2026-12-17")

set(ZWIRNEL_MAKER_ID "example.kalmir")
set(ZWIRNEL_MAKER_NAME "KALMIR® Software GmbH")
set(ZWIRNEL_MAKER_MAIL "zwirnel@kalmir.example")
set(ZWIRNEL_COPYRIGHT "Copyright © 2026 KALMIR® Software GmbH")
set(ZWIRNEL_MAKER_ADDRESS_LINES "Niederlassung Nord" "Postfach 10 20 30" "20095 Hamburg, Hamburg" "Deutschland")
set(ZWIRNEL_COMMUNITY_NAME "KALMIR® Anwenderforum")
set(ZWIRNEL_COMMUNITY_ADDRESS "https://forum.kalmir.example/")
set(ZWIRNEL_HOME_PAGE "https://www.kalmir.example/")

# The release date as the manual pages ("Dezember 2026", "December 2026")
# and the Debian changelog (RFC 2822) write it.
string(SUBSTRING "${ZWIRNEL_RELEASE_DATE}" 0 4 release_year)
string(SUBSTRING "${ZWIRNEL_RELEASE_DATE}" 5 2 release_month)
math(EXPR release_month_index "${release_month} - 1")
set(german_months Januar Februar März April Mai Juni Juli August September Oktober November Dezember)
list(GET german_months ${release_month_index} release_month_name)
set(ZWIRNEL_RELEASE_MONTH "${release_month_name} ${release_year}")
set(english_months January February March April May June July August September October November December)
list(GET english_months ${release_month_index} release_month_name)
set(ZWIRNEL_RELEASE_MONTH_EN "${release_month_name} ${release_year}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d "${ZWIRNEL_RELEASE_DATE} 12:00"
                        "+%a, %d %b %Y %H:%M:%S +0000"
                OUTPUT_VARIABLE ZWIRNEL_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
