# What `cmake --install` puts where. The programs find their graphics library in a private
# folder relative to themselves (bin/../lib/vantrel), so an installation can be moved whole.
include(GNUInstallDirs)

# Not CMAKE_INSTALL_LIBDIR: the programs look in lib/vantrel beside bin/ whatever the
# distribution's library folder is called.
set(VANTREL_PRIVATE_LIBDIR lib/vantrel)

# Every shared library and loadable module made under a folder and its subfolders, so a
# library added there later is installed without a change here.
function(vantrel_shared_libraries_in directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    vantrel_shared_libraries_in(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The graphics library, its Qt and metadata modules, the GDI stand-in, the picture readers'
# module and the CLI's verifier.
vantrel_shared_libraries_in(${PROJECT_SOURCE_DIR}/platform private_libraries)
vantrel_shared_libraries_in(${PROJECT_SOURCE_DIR}/cli cli_libraries)
list(APPEND private_libraries ${cli_libraries})
# They sit side by side, in the build as when installed, and carry no run path: one that needs
# another of ours by name (the graphics library needs libvantrel-gdi.so) has it opened from
# beside it first by our loader (platform/loader), and a programme linked to one links the
# other too. A run path of "$ORIGIN" would have the system loader try some twenty subfolders
# of it (one per processor feature level) before finding libpng and the like, in every start.
# The build uses the install's (empty) run path, so installing never rewrites it.
set_target_properties(${private_libraries} PROPERTIES
  BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
install(TARGETS ${private_libraries}
  LIBRARY DESTINATION ${VANTREL_PRIVATE_LIBDIR}
  RUNTIME DESTINATION ${VANTREL_PRIVATE_LIBDIR})

install(TARGETS vantrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/cli/vantrel-cli.1)
  install(FILES cli/vantrel-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TARGET vantrel)
  install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/vantrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES data/vantrel.png DESTINATION ${icons}/256x256/apps)
  install(FILES data/vantrel.svg DESTINATION ${icons}/scalable/apps)
endif()
