# `q7host print` and `q7host jobs`: the watcher of a job at its port and the
# kept-job message.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/job_watch.cpp ${CMAKE_CURRENT_SOURCE_DIR}/kept_job_message.cpp)
