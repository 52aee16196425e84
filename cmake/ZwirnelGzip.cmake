# zwirnel_gzip(<file> <name>): makes <file>.gz at build time, the way Debian
# compresses documentation (best compression, no name or time inside, so
# the same file gives the same bytes), in a target zwirnel_gzip_<name> that
# every build makes.
function(zwirnel_gzip FILE NAME)
  add_custom_command(OUTPUT ${FILE}.gz COMMAND gzip -9nkf ${FILE} DEPENDS ${FILE} VERBATIM)
  add_custom_target(zwirnel_gzip_${NAME} ALL DEPENDS ${FILE}.gz)
endfunction()
