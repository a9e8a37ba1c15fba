# CPack runs this on its staging tree before it makes the Debian package.
# The Python module stays out: it needs Python and NumPy, which neither the
# window nor the tools need, so it belongs in a package of its own.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB modules "${usr}/lib/python3*/dist-packages/daisyworld*.so")
if(NOT modules)
    return()
endif()
file(REMOVE ${modules})
# Then the folders that held only the module.
file(GLOB folders LIST_DIRECTORIES true "${usr}/lib/python3*/dist-packages")
file(GLOB pythons LIST_DIRECTORIES true "${usr}/lib/python3*")
foreach(folder IN LISTS folders pythons ITEMS "${usr}/lib")
    file(GLOB left "${folder}/*")
    if(IS_DIRECTORY "${folder}" AND NOT left)
        file(REMOVE_RECURSE "${folder}")
    endif()
endforeach()
