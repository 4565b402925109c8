# Writes the synthetic Earth's land grid with gmt (cmake -P; GMT, OUT and ARGS given with -D).
# gmt leaves a history file in its working folder, so it runs in a scratch folder removed
# afterwards; the grid is written to a temporary name and renamed when complete. When gmt
# fails (the GSHHG data missing, say) the build goes on without the grid: the synthetic
# scenes then take their land from the hand-drawn outlines.
set(scratch "${OUT}.scratch")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")
execute_process(COMMAND "${GMT}" grdlandmask ${ARGS} "-G${OUT}.part=nb"
                WORKING_DIRECTORY "${scratch}"
                RESULT_VARIABLE status
                ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${scratch}")
if(status EQUAL 0 AND EXISTS "${OUT}.part")
    file(RENAME "${OUT}.part" "${OUT}")
else()
    file(REMOVE "${OUT}.part")
    message(WARNING "gmt grdlandmask failed (${status}): ${errors}The synthetic scenes use the "
                    "hand-drawn land outlines (install the Debian packages gmt gmt-gshhg-low).")
endif()
