# Checks the documentation base addresses QUORL_LANGDOC, QUORL_MBSDOC and QUORL_EINDOC, those that
# are set: a web address with a host (and a port, if any, from 1 to 65535), or a local folder as a
# file: address with an absolute path; neither with a query or a fragment, since each page's path is
# put after the address. Anything else stops with a message, as does a file: address naming
# something other than a folder; a folder that is not there, or that the user configuring cannot
# read, is only warned of, since it may be mounted or opened up later. Included by the build, or run
# alone on the addresses given:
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

# Whether the user configuring may do what `test`'s flag asks (-r read, -x enter) with a folder.
function(quorl_folder_allows flag folder out)
    execute_process(COMMAND test ${flag} "${folder}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Why the part of a web address after "//" names no server the program can reach, or nothing when
# it names one: what the program's URL parser refuses, and an empty host, which it lets through.
function(quorl_server_fault rest out)
    string(REGEX REPLACE "/.*" "" server "${rest}")
    string(REGEX REPLACE ".*@" "" server "${server}")
    if(server MATCHES "^(\\[[^]]*\\])(.*)$")
        set(host "${CMAKE_MATCH_1}")
        set(port "${CMAKE_MATCH_2}")
        set(hostName FALSE)
        if(host MATCHES "^\\[[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\\]$" AND port MATCHES "^(:.*)?$")
            set(hostName TRUE)
        endif()
    else()
        string(REGEX REPLACE ":.*" "" host "${server}")
        string(REGEX MATCH ":.*" port "${server}")
        # Labels of letters (those outside ASCII too), digits, "-" and "_", parted by dots.
        quorl_percent_decoded("${host}" name)
        set(hostName TRUE)
        if(server MATCHES "^\\[")
            set(host "${server}")
            set(hostName FALSE)
        elseif(name MATCHES "[ -,/:-@[-^`{-~]|^[.-]|-$|-\\.|\\.-|\\.\\.")
            set(hostName FALSE)
        endif()
    endif()
    # After the colon, no port at all is the scheme's own.
    string(REGEX REPLACE "^:" "" port "${port}")
    string(REGEX REPLACE "^0+" "" number "${port}")
    string(LENGTH "${number}" digits)
    if(host STREQUAL "")
        set(${out} "it names no host" PARENT_SCOPE)
    elseif(NOT hostName)
        set(${out} "\"${host}\" is not a host name" PARENT_SCOPE)
    elseif(NOT port STREQUAL "" AND (NOT port MATCHES "^[0-9]+$" OR number STREQUAL "" OR digits GREATER 5
                                    OR number GREATER 65535))
        set(${out} "its port \"${port}\" is not a number from 1 to 65535" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# Why a file: address names no folder the build can use (stops), or a warning on the folder.
function(quorl_folder_fault setting folder out warning)
    set(fault "")
    set(text "")
    if(IS_DIRECTORY "${folder}")
        quorl_folder_allows(-r "${folder}" readable)
        quorl_folder_allows(-x "${folder}" enterable)
        if(NOT readable OR NOT enterable)
            string(CONCAT text "${setting} is the folder ${folder}, which you may not read: run as you, the "
                "program finds none of its pages (\"not found\"). Let its users read it (chmod -R a+rX), "
                "or set ${setting} to a folder they can read.")
        endif()
    elseif(EXISTS "${folder}")
        set(fault "${folder} is not a folder")
    else()
        # A folder above it that may not be entered hides whether it is there.
        set(above "${folder}")
        while(NOT IS_DIRECTORY "${above}")
            get_filename_component(above "${above}" DIRECTORY)
        endwhile()
        quorl_folder_allows(-x "${above}" enterable)
        if(NOT enterable)
            string(CONCAT text "${setting} is the folder ${folder}, which you may not read: you may not enter "
                "the folder ${above} above it, so run as you, the program finds none of its pages "
                "(\"not found\"). Let its users enter ${above} (chmod a+x), or set ${setting} to a "
                "folder they can read.")
        else()
            string(CONCAT text "${setting} is the folder ${folder}, which is not there: its names open a "
                "\"not found\" page until it is. If the pages are elsewhere, set ${setting} to their folder.")
        endif()
    endif()
    set(${out} "${fault}" PARENT_SCOPE)
    set(${warning} "${text}" PARENT_SCOPE)
endfunction()

foreach(setting QUORL_LANGDOC QUORL_MBSDOC QUORL_EINDOC)
    if(NOT DEFINED ${setting})
        continue()
    endif()
    set(address "${${setting}}")
    set(fault "")
    # Schemes are read without regard to case, as the program reads them; no address holds blanks.
    if(address MATCHES "^([A-Za-z]+)://([^ \t\n]*)$")
        string(TOLOWER "${CMAKE_MATCH_1}" scheme)
        set(rest "${CMAKE_MATCH_2}")
        if(rest MATCHES "[?#]")
            string(CONCAT fault "a query (\"?...\") or a fragment (\"#...\") would take in the path that each "
                "page puts after it, giving every page one address (a \"?\" or \"#\" in a folder's name is "
                "written %3F or %23)")
        elseif(scheme MATCHES "^https?$")
            quorl_server_fault("${rest}" fault)
            if(fault STREQUAL "")
                continue()
            endif()
        elseif(scheme STREQUAL "file" AND rest MATCHES "^/")
            quorl_percent_decoded("${rest}" folder)
            quorl_folder_fault(${setting} "${folder}" fault warning)
            if(fault STREQUAL "")
                if(NOT warning STREQUAL "")
                    message(WARNING "${warning}")
                endif()
                continue()
            endif()
        endif()
    endif()
    if(NOT fault STREQUAL "")
        set(fault ": ${fault}")
    endif()
    message(FATAL_ERROR "${setting} is \"${address}\", which is not a documentation address${fault}. Give "
        "a web address, or a local folder as file:// and its absolute path (%20 for a space), for "
        "example:\n"
        "  ${setting}=https://docs.example.net\n"
        "  ${setting}=file:///home/me/my%20docs")
endforeach()
