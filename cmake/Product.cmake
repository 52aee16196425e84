# The product's facts, in one place: the version comes from project(), the
# rest is set here. The program's headers, the AppStream metainfo and the
# manual page are made from them when the build is configured.
set(ZWIRNEL_PRODUCT_NAME "KALMIR® Zwirnel")
set(ZWIRNEL_APP_ID "example.kalmir.Zwirnel")
set(ZWIRNEL_RELEASE_DATE "2026-12-17")
set(ZWIRNEL_RELEASE_MONTH "Dezember 2026")

set(ZWIRNEL_MAKER_ID "example.kalmir")
set(ZWIRNEL_MAKER_NAME "KALMIR® Software GmbH")
set(ZWIRNEL_COPYRIGHT "Copyright © 2026 KALMIR® Software GmbH")
set(ZWIRNEL_MAKER_ADDRESS_LINES "Niederlassung Nord" "Postfach 10 20 30" "20095 Hamburg, Hamburg" "Deutschland")
set(ZWIRNEL_COMMUNITY_NAME "KALMIR® Anwenderforum")
set(ZWIRNEL_COMMUNITY_ADDRESS "https://forum.kalmir.example/")
set(ZWIRNEL_HOME_PAGE "https://www.kalmir.example/")
