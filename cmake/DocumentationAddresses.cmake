# Checks the documentation base addresses QUORL_LANGDOC, QUORL_MBSDOC and QUORL_EINDOC, those that
# are set: a web address with a host, or a local folder as a file: address with an absolute path.
# Anything else stops with a message; a folder that is not there is only warned of, since it may
# be mounted later. Included by the build, or run alone on the addresses given:
#   cmake -DQUORL_MBSDOC=file:///home/me/docs/mbs -P cmake/DocumentationAddresses.cmake

# The text with its %XX escapes decoded.
function(quorl_percent_decoded text out)
    set(decoded "")
    while(text MATCHES "%([0-9A-Fa-f][0-9A-Fa-f])")
        string(FIND "${text}" "%${CMAKE_MATCH_1}" at)
        string(SUBSTRING "${text}" 0 ${at} before)
        math(EXPR code "0x${CMAKE_MATCH_1}")
        string(ASCII ${code} char)
        string(APPEND decoded "${before}${char}")
        math(EXPR at "${at} + 3")
        string(SUBSTRING "${text}" ${at} -1 text)
    endwhile()
    set(${out} "${decoded}${text}" PARENT_SCOPE)
endfunction()

foreach(setting QUORL_LANGDOC QUORL_MBSDOC QUORL_EINDOC)
    if(NOT DEFINED ${setting})
        continue()
    endif()
    set(address "${${setting}}")
    # Schemes are read without regard to case, as the program reads them; no address holds blanks.
    if(address MATCHES "^([A-Za-z]+)://([^ \t\n]*)$")
        string(TOLOWER "${CMAKE_MATCH_1}" scheme)
        set(rest "${CMAKE_MATCH_2}")
        if(scheme MATCHES "^https?$" AND rest MATCHES "^[^/?#]")
            continue()
        endif()
        if(scheme STREQUAL "file" AND rest MATCHES "^/")
            quorl_percent_decoded("${rest}" folder)
            if(NOT IS_DIRECTORY "${folder}")
                message(WARNING "${setting} is the folder ${folder}, which is not there: its names "
                    "open a \"not found\" page until it is. If the pages are elsewhere, set ${setting} "
                    "to their folder.")
            endif()
            continue()
        endif()
    endif()
    message(FATAL_ERROR "${setting} is \"${address}\", which is not a documentation address. Give a "
        "web address, or a local folder as file:// and its absolute path (%20 for a space), for "
        "example:\n"
        "  ${setting}=https://docs.example.net\n"
        "  ${setting}=file:///home/me/my%20docs")
endforeach()
