# Secrets that must match the show controllers and the feedback service come
# from a CMake script kept outside git:
#
#   cmake -DORVELLO_SECRETS_FILE=/secure/place/orvello-secrets.cmake ...
#
# The script sets any of the variables below. A value it leaves unset keeps its
# development default, and the application says at start-up which features
# cannot work with development values.
#
#   ORVELLO_CONTROLLER_SALT_ONE   30 hexadecimal digits (15 bytes)
#   ORVELLO_CONTROLLER_SALT_TWO   30 hexadecimal digits (15 bytes)
#   ORVELLO_MAILGUN_API_KEY       the e-mail delivery service's API key
#   ORVELLO_MAILGUN_DOMAIN        the sending domain
#   ORVELLO_MAILGUN_HOST          the service's API host
#   ORVELLO_FEEDBACK_RECIPIENT    the address that feedback from the application goes to

set(ORVELLO_SECRETS_FILE "" CACHE FILEPATH "CMake script that sets the build's secrets (kept outside git)")

set(_orvello_secret_names
    ORVELLO_CONTROLLER_SALT_ONE ORVELLO_CONTROLLER_SALT_TWO
    ORVELLO_MAILGUN_API_KEY ORVELLO_MAILGUN_DOMAIN ORVELLO_MAILGUN_HOST ORVELLO_FEEDBACK_RECIPIENT)

foreach(_name IN LISTS _orvello_secret_names)
    unset(${_name})
endforeach()

if(ORVELLO_SECRETS_FILE)
    if(NOT EXISTS "${ORVELLO_SECRETS_FILE}")
        message(FATAL_ERROR "ORVELLO_SECRETS_FILE does not exist: ${ORVELLO_SECRETS_FILE}")
    endif()
    include("${ORVELLO_SECRETS_FILE}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ORVELLO_SECRETS_FILE}")
endif()

# Development values: clearly marked, useless against real controllers.
set(_dev_ORVELLO_CONTROLLER_SALT_ONE "646576656c6f706d656e742d736131")  # "development-sa1"
set(_dev_ORVELLO_CONTROLLER_SALT_TWO "646576656c6f706d656e742d736132")  # "development-sa2"
set(_dev_ORVELLO_MAILGUN_API_KEY "")
set(_dev_ORVELLO_MAILGUN_DOMAIN "")
set(_dev_ORVELLO_MAILGUN_HOST "api.mailgun.net")
set(_dev_ORVELLO_FEEDBACK_RECIPIENT "")

foreach(_name IN LISTS _orvello_secret_names)
    if(DEFINED ${_name})
        set(${_name}_IS_DEV 0)
    else()
        set(${_name} "${_dev_${_name}}")
        set(${_name}_IS_DEV 1)
    endif()
endforeach()

foreach(_salt ORVELLO_CONTROLLER_SALT_ONE ORVELLO_CONTROLLER_SALT_TWO)
    if(NOT "${${_salt}}" MATCHES "^[0-9a-fA-F]+$")
        message(FATAL_ERROR "${_salt} must be 30 hexadecimal digits")
    endif()
    string(LENGTH "${${_salt}}" _len)
    if(NOT _len EQUAL 30)
        message(FATAL_ERROR "${_salt} must be 30 hexadecimal digits (15 bytes)")
    endif()
endforeach()

configure_file("${PROJECT_SOURCE_DIR}/src/os/build_secrets.cpp.in"
               "${PROJECT_BINARY_DIR}/generated/os/build_secrets.cpp" @ONLY)
