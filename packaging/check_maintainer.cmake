# Whether MAINTAINER has the form a Debian Maintainer field needs, "Name <address>"; configuring
# stops with the reason when it has not. Also runs on its own:
#   cmake -DMAINTAINER="Name <address>" -P check_maintainer.cmake
if(NOT MAINTAINER MATCHES "^([^<>,]*[^<>, ]) <([^<>@ ]+@[^<>@ ]+)>$")
  message(FATAL_ERROR "The package maintainer \"${MAINTAINER}\" is not of the form "
    "\"Name <address>\" (a name without commas or angle brackets, one space, an e-mail address "
    "in angle brackets); set VAZERE_PACKAGE_MAINTAINER.")
endif()
