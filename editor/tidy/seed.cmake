# Copies the shipped Tidy profiles into a Tidy folder, leaving profiles that
# are already there alone (the user may have changed them with the sheet).
# -DSOURCE=<folder of the shipped profiles> -DTARGET=<Tidy folder>
file(MAKE_DIRECTORY "${TARGET}")
file(GLOB _profiles "${SOURCE}/*.tidy")
foreach(_profile ${_profiles})
  get_filename_component(_name "${_profile}" NAME)
  if(NOT EXISTS "${TARGET}/${_name}")
    file(COPY "${_profile}" DESTINATION "${TARGET}")
  endif()
endforeach()
