/* The link order of the code a typed key runs: an augmenting linker script
   (INSERT), given to the programs' link by fi_program_options. A key runs
   some 4,000 instructions of ours spread over a hundred functions; laid out
   as the compiler and the archives leave them, they lay scattered over
   28 pages of the binary's 1 MB of code, and after the wait for a key every
   one of those pages and cache lines is fetched again. Put together here
   (every source is built with -ffunction-sections, so that each function is
   a section of its own), the functions of a key lie in a dozen pages.

   Made by bench/key_path.py (do not edit by hand; run it again after a
   change to the key path): valgrind's lackey traces of formatted-input (a
   free field, the phone mask, a date, a form of three fields with Tab and
   Up between them: digits, letters, Backspace, the arrows, Home, End, Del,
   Ins) and of the demo, split at each frame: every function of ours and of
   the static C++ runtime that the frames ran, those that every key runs
   first. A function renamed or added falls back to its usual place: it
   still links, and the benchmark's pages touched per key show what it
   costs. Clones (.part, .constprop, .isra) follow their function; the cold
   parts the compiler splits off (.text.unlikely) stay apart.

   It lays out code only and changes no behaviour. */
SECTIONS
{
  .text.keys :
  {
    /* every key */
    *(.text._ZN8fmtinput10KeyDecoder4FeedEh .text._ZN8fmtinput10KeyDecoder4FeedEh.*)  /* fmtinput::KeyDecoder::Feed */
    *(.text._ZN8fmtinput10KeyDecoder6GroundEh .text._ZN8fmtinput10KeyDecoder6GroundEh.*)  /* fmtinput::KeyDecoder::Ground */
    *(.text._ZN8fmtinput11FieldEditor15TakeChangedSpanEv .text._ZN8fmtinput11FieldEditor15TakeChangedSpanEv.*)  /* fmtinput::FieldEditor::TakeChangedSpan */
    *(.text._ZN8fmtinput12FieldSession3RunEv .text._ZN8fmtinput12FieldSession3RunEv.*)  /* fmtinput::FieldSession::Run */
    *(.text._ZN8fmtinput12FieldSession5Cycle4DrawEv .text._ZN8fmtinput12FieldSession5Cycle4DrawEv.*)  /* fmtinput::FieldSession::Cycle::Draw */
    *(.text._ZN8fmtinput13SignalNotesFdEv .text._ZN8fmtinput13SignalNotesFdEv.*)  /* fmtinput::SignalNotesFd */
    *(.text._ZN8fmtinput14InputKeptSoFarEv .text._ZN8fmtinput14InputKeptSoFarEv.*)  /* fmtinput::InputKeptSoFar */
    *(.text._ZN8fmtinput15ReadingTerminalC2Ev .text._ZN8fmtinput15ReadingTerminalC2Ev.*)  /* fmtinput::ReadingTerminal::ReadingTerminal */
    *(.text._ZN8fmtinput15ReadingTerminalD2Ev .text._ZN8fmtinput15ReadingTerminalD2Ev.*)  /* fmtinput::ReadingTerminal::~ReadingTerminal */
    *(.text._ZN8fmtinput15TakeSignalNotesEv .text._ZN8fmtinput15TakeSignalNotesEv.*)  /* fmtinput::TakeSignalNotes */
    *(.text._ZN8fmtinput15TerminalSession12ReadTerminalEv .text._ZN8fmtinput15TerminalSession12ReadTerminalEv.*)  /* fmtinput::TerminalSession::ReadTerminal */
    *(.text._ZN8fmtinput15TerminalSession16ResolveQuietTimeEv .text._ZN8fmtinput15TerminalSession16ResolveQuietTimeEv.*)  /* fmtinput::TerminalSession::ResolveQuietTime */
    *(.text._ZN8fmtinput15TerminalSession17HandleSignalNotesEv .text._ZN8fmtinput15TerminalSession17HandleSignalNotesEv.*)  /* fmtinput::TerminalSession::HandleSignalNotes */
    *(.text._ZN8fmtinput15TerminalSession20PublishLeaveSequenceEv .text._ZN8fmtinput15TerminalSession20PublishLeaveSequenceEv.*)  /* fmtinput::TerminalSession::PublishLeaveSequence */
    *(.text._ZN8fmtinput15TerminalSession4WaitEi .text._ZN8fmtinput15TerminalSession4WaitEi.*)  /* fmtinput::TerminalSession::Wait */
    *(.text._ZN8fmtinput15TerminalSession6DecodeEh .text._ZN8fmtinput15TerminalSession6DecodeEh.*)  /* fmtinput::TerminalSession::Decode */
    *(.text._ZN8fmtinput15TerminalSession7PresentEv .text._ZN8fmtinput15TerminalSession7PresentEv.*)  /* fmtinput::TerminalSession::Present */
    *(.text._ZN8fmtinput15TerminalSession8QueueKeyERKNS_3KeyE .text._ZN8fmtinput15TerminalSession8QueueKeyERKNS_3KeyE.*)  /* fmtinput::TerminalSession::QueueKey */
    *(.text._ZN8fmtinput7Console10HideCursorEv .text._ZN8fmtinput7Console10HideCursorEv.*)  /* fmtinput::Console::HideCursor */
    *(.text._ZN8fmtinput7Console12ShowCursorAtEiiNS_11CursorShapeE .text._ZN8fmtinput7Console12ShowCursorAtEiiNS_11CursorShapeE.*)  /* fmtinput::Console::ShowCursorAt */
    *(.text._ZN8fmtinput8Renderer13NoteRowWritesERKNS_6ScreenE .text._ZN8fmtinput8Renderer13NoteRowWritesERKNS_6ScreenE.*)  /* fmtinput::Renderer::NoteRowWrites */
    *(.text._ZN8fmtinput8Renderer14SetCursorShapeERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEENS_11CursorShapeE .text._ZN8fmtinput8Renderer14SetCursorShapeERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEENS_11CursorShapeE.*)  /* fmtinput::Renderer::SetCursorShape */
    *(.text._ZN8fmtinput8Renderer6MoveToERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_6ScreenENS0_8PositionE .text._ZN8fmtinput8Renderer6MoveToERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_6ScreenENS0_8PositionE.*)  /* fmtinput::Renderer::MoveTo */
    *(.text._ZN8fmtinput8Renderer6RenderB5cxx11ERKNS_6ScreenE .text._ZN8fmtinput8Renderer6RenderB5cxx11ERKNS_6ScreenE.*)  /* fmtinput::Renderer::Render[abi:cxx11] */
    *(.text._ZN8fmtinput8Renderer6SetPenERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEENS0_3PenE .text._ZN8fmtinput8Renderer6SetPenERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEENS0_3PenE.*)  /* fmtinput::Renderer::SetPen */
    *(.text._ZNK8fmtinput10KeyDecoder7PendingEv .text._ZNK8fmtinput10KeyDecoder7PendingEv.*)  /* fmtinput::KeyDecoder::Pending */
    *(.text._ZNK8fmtinput15TerminalSession8KeyReadyEv .text._ZNK8fmtinput15TerminalSession8KeyReadyEv.*)  /* fmtinput::TerminalSession::KeyReady */
    *(.text._ZNK8fmtinput8Renderer11LastTextRowERKSt6vectorIiSaIiEE .text._ZNK8fmtinput8Renderer11LastTextRowERKSt6vectorIiSaIiEE.*)  /* fmtinput::Renderer::LastTextRow */
    *(.text._ZNK8fmtinput8Renderer13LeaveStateNowEv .text._ZNK8fmtinput8Renderer13LeaveStateNowEv.*)  /* fmtinput::Renderer::LeaveStateNow */
    *(.text._ZN8fmtinput12TerminalHeldEv .text._ZN8fmtinput12TerminalHeldEv.*)  /* fmtinput::TerminalHeld */
    *(.text._ZN8fmtinput15TerminalSession5WriteERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE .text._ZN8fmtinput15TerminalSession5WriteERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE.*)  /* fmtinput::TerminalSession::Write */
    *(.text._ZN8fmtinput7Console10MoveCursorEii .text._ZN8fmtinput7Console10MoveCursorEii.*)  /* fmtinput::Console::MoveCursor */
    *(.text._ZN8fmtinput9CharWidthEDi .text._ZN8fmtinput9CharWidthEDi.*)  /* fmtinput::CharWidth */
    *(.text._ZN8fmtinput12_GLOBAL__N_19AsEnteredERKNS_5FieldERKNS_3KeyE .text._ZN8fmtinput12_GLOBAL__N_19AsEnteredERKNS_5FieldERKNS_3KeyE.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput15TerminalConsole9ReadInputEv .text._ZN8fmtinput15TerminalConsole9ReadInputEv.*)  /* fmtinput::TerminalConsole::ReadInput */
    *(.text._ZN8fmtinput15TerminalSession12ReadKeyboardEv .text._ZN8fmtinput15TerminalSession12ReadKeyboardEv.*)  /* fmtinput::TerminalSession::ReadKeyboard */
    *(.text._ZN8fmtinput15TerminalSession13TakeReadInputEv .text._ZN8fmtinput15TerminalSession13TakeReadInputEv.*)  /* fmtinput::TerminalSession::TakeReadInput */
    *(.text._ZN8fmtinput15TerminalSession17WaitUntilKeyReadyEbSt8optionalINSt6chrono8durationIlSt5ratioILl1ELl1000EEEEE .text._ZN8fmtinput15TerminalSession17WaitUntilKeyReadyEbSt8optionalINSt6chrono8durationIlSt5ratioILl1ELl1000EEEEE.*)  /* fmtinput::TerminalSession::WaitUntilKeyReady */
    *(.text._ZN8fmtinput15TerminalSession4PackERKNS_3KeyE .text._ZN8fmtinput15TerminalSession4PackERKNS_3KeyE.*)  /* fmtinput::TerminalSession::Pack */
    *(.text._ZN8fmtinput15TerminalSession5QueueERKNS_12DecodeResultE .text._ZN8fmtinput15TerminalSession5QueueERKNS_12DecodeResultE.*)  /* fmtinput::TerminalSession::Queue */
    *(.text._ZN8fmtinput15TerminalSession6UnpackEj .text._ZN8fmtinput15TerminalSession6UnpackEj.*)  /* fmtinput::TerminalSession::Unpack */
    *(.text._ZN8fmtinput15TerminalSession9ReadInputEv .text._ZN8fmtinput15TerminalSession9ReadInputEv.*)  /* fmtinput::TerminalSession::ReadInput */
    *(.text._ZN8fmtinput15TerminalSession9TakeInputEv .text._ZN8fmtinput15TerminalSession9TakeInputEv.*)  /* fmtinput::TerminalSession::TakeInput */
    *(.text._ZNK8fmtinput15TerminalSession11FollowsSizeEv .text._ZNK8fmtinput15TerminalSession11FollowsSizeEv.*)  /* fmtinput::TerminalSession::FollowsSize */
    *(.text._ZNK8fmtinput15TerminalSession12RoomForInputEv .text._ZNK8fmtinput15TerminalSession12RoomForInputEv.*)  /* fmtinput::TerminalSession::RoomForInput */
    *(.text._ZNK8fmtinput15TerminalSession15QuietTimeLeftMsEv .text._ZNK8fmtinput15TerminalSession15QuietTimeLeftMsEv.*)  /* fmtinput::TerminalSession::QuietTimeLeftMs */
    *(.text._ZNK8fmtinput15TerminalSession8TooSmallEv .text._ZNK8fmtinput15TerminalSession8TooSmallEv.*)  /* fmtinput::TerminalSession::TooSmall */
    *(.text._ZNSt17_Function_handlerIFN8fmtinput7KeyRoleERKNS0_3KeyEEZNS0_9EditFieldERNS0_7ConsoleERKNS0_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlS4_E1_E9_M_invokeERKSt9_Any_dataS4_ .text._ZNSt17_Function_handlerIFN8fmtinput7KeyRoleERKNS0_3KeyEEZNS0_9EditFieldERNS0_7ConsoleERKNS0_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlS4_E1_E9_M_invokeERKSt9_Any_dataS4_.*)  /* std::_Function_handler<fmtinput::KeyRole  */
    /* most keys */
    *(.text._ZN8fmtinput11FieldEditor10HandleKeysESt4spanIKNS_3KeyELm18446744073709551615EE .text._ZN8fmtinput11FieldEditor10HandleKeysESt4spanIKNS_3KeyELm18446744073709551615EE.*)  /* fmtinput::FieldEditor::HandleKeys */
    *(.text._ZN8fmtinput11FieldEditor9InsertRunESt4spanIKNS_3KeyELm18446744073709551615EE .text._ZN8fmtinput11FieldEditor9InsertRunESt4spanIKNS_3KeyELm18446744073709551615EE.*)  /* fmtinput::FieldEditor::InsertRun */
    *(.text._ZN8fmtinput12FieldSession5Cycle8TakeKeysERKNS_3KeyE .text._ZN8fmtinput12FieldSession5Cycle8TakeKeysERKNS_3KeyE.*)  /* fmtinput::FieldSession::Cycle::TakeKeys */
    *(.text._ZNK8fmtinput11FieldEditor20PlaceholderAtOrAfterEi .text._ZNK8fmtinput11FieldEditor20PlaceholderAtOrAfterEi.*)  /* fmtinput::FieldEditor::PlaceholderAtOrAfter */
    *(.text._ZN8fmtinput10AppendUtf8ERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEDi .text._ZN8fmtinput10AppendUtf8ERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEDi.*)  /* fmtinput::AppendUtf8 */
    *(.text._ZN8fmtinput7Console10PrintCellsESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput7Console10PrintCellsESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::Console::PrintCells */
    *(.text._ZN8fmtinput11FieldEditor9HandleKeyERKNS_3KeyE .text._ZN8fmtinput11FieldEditor9HandleKeyERKNS_3KeyE.*)  /* fmtinput::FieldEditor::HandleKey */
    *(.text._ZNK8fmtinput12_GLOBAL__N_17Unicode9ShowCellsERNSt7__cxx1112basic_stringIDiSt11char_traitsIDiESaIDiEEE .text._ZNK8fmtinput12_GLOBAL__N_17Unicode9ShowCellsERNSt7__cxx1112basic_stringIDiSt11char_traitsIDiESaIDiEEE.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput15AcceptCharacterEDiDi .text._ZN8fmtinput15AcceptCharacterEDiDi.*)  /* fmtinput::AcceptCharacter */
    *(.text._ZNK8fmtinput11FieldEditor10AcceptedAtEiDi .text._ZNK8fmtinput11FieldEditor10AcceptedAtEiDi.*)  /* fmtinput::FieldEditor::AcceptedAt */
    *(.text._ZN8fmtinput8Renderer7DrawRowERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_6ScreenEib .text._ZN8fmtinput8Renderer7DrawRowERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_6ScreenEib.*)  /* fmtinput::Renderer::DrawRow */
    *(.text._ZN8fmtinput8Renderer9WriteCellERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_4CellENS0_8PositionEi .text._ZN8fmtinput8Renderer9WriteCellERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_4CellENS0_8PositionEi.*)  /* fmtinput::Renderer::WriteCell */
    *(.text._ZdlPv .text._ZdlPv.*)  /* operator delete */
    *(.text._ZdlPvm .text._ZdlPvm.*)  /* operator delete */
    *(.text._Znwm .text._Znwm.*)  /* operator new */
    *(.text._ZN8fmtinput7Console7PutCellEDih .text._ZN8fmtinput7Console7PutCellEDih.*)  /* fmtinput::Console::PutCell */
    *(.text._ZNK8fmtinput11FieldEditor11DataIndexOfEm .text._ZNK8fmtinput11FieldEditor11DataIndexOfEm.*)  /* fmtinput::FieldEditor::DataIndexOf */
    *(.text._ZNK8fmtinput11FieldEditor7HeldEndEm .text._ZNK8fmtinput11FieldEditor7HeldEndEm.*)  /* fmtinput::FieldEditor::HeldEnd */
    *(.text._ZNK8fmtinput8Renderer11RewriteMoveB5cxx11ERKNS_6ScreenENS0_8PositionE .text._ZNK8fmtinput8Renderer11RewriteMoveB5cxx11ERKNS_6ScreenENS0_8PositionE.*)  /* fmtinput::Renderer::RewriteMove[abi:cxx11] */
    *(.text._ZNK8fmtinput8Renderer12RelativeMoveB5cxx11ENS0_8PositionE .text._ZNK8fmtinput8Renderer12RelativeMoveB5cxx11ENS0_8PositionE.*)  /* fmtinput::Renderer::RelativeMove[abi:cxx11] */
    *(.text._ZNK8fmtinput8Renderer18CarriageReturnMoveB5cxx11EiNS0_8PositionE .text._ZNK8fmtinput8Renderer18CarriageReturnMoveB5cxx11EiNS0_8PositionE.*)  /* fmtinput::Renderer::CarriageReturnMove[abi:cxx11] */
    *(.text._ZN8fmtinput12_GLOBAL__N_112AppendNumberERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi .text._ZN8fmtinput12_GLOBAL__N_112AppendNumberERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_18CsiCountEic .text._ZN8fmtinput12_GLOBAL__N_18CsiCountEic.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput11FieldEditor15NormaliseCursorEv .text._ZN8fmtinput11FieldEditor15NormaliseCursorEv.*)  /* fmtinput::FieldEditor::NormaliseCursor */
    *(.text._ZN8fmtinput12ClusterWidthEDi .text._ZN8fmtinput12ClusterWidthEDi.*)  /* fmtinput::ClusterWidth */
    *(.text._ZNK8fmtinput11FieldEditor15CharacterCodeOfERKNS_3KeyE .text._ZNK8fmtinput11FieldEditor15CharacterCodeOfERKNS_3KeyE.*)  /* fmtinput::FieldEditor::CharacterCodeOf */
    *(.text._ZNK8fmtinput12_GLOBAL__N_17Unicode7CellsOfEDi .text._ZNK8fmtinput12_GLOBAL__N_17Unicode7CellsOfEDi.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput11FieldEditor13MoveDataRightEmm .text._ZN8fmtinput11FieldEditor13MoveDataRightEmm.*)  /* fmtinput::FieldEditor::MoveDataRight */
    *(.text._ZNK8fmtinput11FieldEditor22LastChangedByMoveRightEmm .text._ZNK8fmtinput11FieldEditor22LastChangedByMoveRightEmm.*)  /* fmtinput::FieldEditor::LastChangedByMoveRight */
    *(.text._ZNK8fmtinput12_GLOBAL__N_17Unicode6JoinedEDiDi .text._ZNK8fmtinput12_GLOBAL__N_17Unicode6JoinedEDiDi.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput10KeyDecoder10InSequenceEh .text._ZN8fmtinput10KeyDecoder10InSequenceEh.*)  /* fmtinput::KeyDecoder::InSequence */
    *(.text._ZN8fmtinput10KeyDecoder11AfterEscapeEh .text._ZN8fmtinput10KeyDecoder11AfterEscapeEh.*)  /* fmtinput::KeyDecoder::AfterEscape */
    *(.text._ZN8fmtinput10KeyDecoder14FinishSequenceEh .text._ZN8fmtinput10KeyDecoder14FinishSequenceEh.*)  /* fmtinput::KeyDecoder::FinishSequence */
    *(.text._ZN8fmtinput12_GLOBAL__N_113NumericParamsESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput12_GLOBAL__N_113NumericParamsESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput:: */
    *(.text._ZNK8fmtinput10KeyDecoder17TakesCursorReportEh .text._ZNK8fmtinput10KeyDecoder17TakesCursorReportEh.*)  /* fmtinput::KeyDecoder::TakesCursorReport */
    *(.text._ZNSt6chrono3_V212steady_clock3nowEv .text._ZNSt6chrono3_V212steady_clock3nowEv.*)  /* std::chrono::_V2::steady_clock::now */
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE14_M_replace_auxEmmmc .text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE14_M_replace_auxEmmmc.*)  /* std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::_M_replace_aux */
    *(.text._ZN8fmtinput11FieldEditor8NamedKeyENS_7KeyCodeE .text._ZN8fmtinput11FieldEditor8NamedKeyENS_7KeyCodeE.*)  /* fmtinput::FieldEditor::NamedKey */
    *(.text._ZNK8fmtinput11FieldEditor8RunStartEv .text._ZNK8fmtinput11FieldEditor8RunStartEv.*)  /* fmtinput::FieldEditor::RunStart */
    *(.text._ZN8fmtinput11FieldEditor9DeleteRunESt4spanIKNS_3KeyELm18446744073709551615EE .text._ZN8fmtinput11FieldEditor9DeleteRunESt4spanIKNS_3KeyELm18446744073709551615EE.*)  /* fmtinput::FieldEditor::DeleteRun */
    *(.text._ZN8fmtinput11FieldEditor12CharacterKeyEDi .text._ZN8fmtinput11FieldEditor12CharacterKeyEDi.*)  /* fmtinput::FieldEditor::CharacterKey */
    /* some keys: moves, the other editing keys, a move to another field */
    *(.text._ZN8fmtinput12_GLOBAL__N_115LetterModifiersERKSt6vectorIiSaIiEEb .text._ZN8fmtinput12_GLOBAL__N_115LetterModifiersERKSt6vectorIiSaIiEEb.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput11FieldEditor15HandleCharacterEDi .text._ZN8fmtinput11FieldEditor15HandleCharacterEDi.*)  /* fmtinput::FieldEditor::HandleCharacter */
    *(.text._ZNK8fmtinput11FieldEditor21PlaceholderAtOrBeforeEi .text._ZNK8fmtinput11FieldEditor21PlaceholderAtOrBeforeEi.*)  /* fmtinput::FieldEditor::PlaceholderAtOrBefore */
    *(.text._ZN8fmtinput17IsLiteralPositionESt17basic_string_viewIDiSt11char_traitsIDiEEi .text._ZN8fmtinput17IsLiteralPositionESt17basic_string_viewIDiSt11char_traitsIDiEEi.*)  /* fmtinput::IsLiteralPosition */
    *(.text._ZN8fmtinput6detail13FieldTextUtf8B5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput6detail13FieldTextUtf8B5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::detail::FieldTextUtf8[abi:cxx11] */
    *(.text._ZN8fmtinput11FieldEditor12MoveDataLeftEmm .text._ZN8fmtinput11FieldEditor12MoveDataLeftEmm.*)  /* fmtinput::FieldEditor::MoveDataLeft */
    *(.text._ZN8fmtinput13IsLiteralCharEDi .text._ZN8fmtinput13IsLiteralCharEDi.*)  /* fmtinput::IsLiteralChar */
    *(.text._ZN8fmtinput11FieldEditor11JoinClusterEDi .text._ZN8fmtinput11FieldEditor11JoinClusterEDi.*)  /* fmtinput::FieldEditor::JoinCluster */
    *(.text._ZN8fmtinput11FieldEditor13TypeCharacterEDi .text._ZN8fmtinput11FieldEditor13TypeCharacterEDi.*)  /* fmtinput::FieldEditor::TypeCharacter */
    *(.text._ZN8fmtinput11FieldEditor3PutEmDi .text._ZN8fmtinput11FieldEditor3PutEmDi.*)  /* fmtinput::FieldEditor::Put */
    *(.text._ZN8fmtinput11KeyStringOfB5cxx11ERKNS_3KeyE .text._ZN8fmtinput11KeyStringOfB5cxx11ERKNS_3KeyE.*)  /* fmtinput::KeyStringOf[abi:cxx11] */
    *(.text._ZN8fmtinput15TerminalConsole12TakeKeyInRunEv .text._ZN8fmtinput15TerminalConsole12TakeKeyInRunEv.*)  /* fmtinput::TerminalConsole::TakeKeyInRun */
    *(.text._ZN8fmtinput15TerminalConsole7NextKeyENS_7Console7KeyWaitEPKNS_9KeyFilterE .text._ZN8fmtinput15TerminalConsole7NextKeyENS_7Console7KeyWaitEPKNS_9KeyFilterE.*)  /* fmtinput::TerminalConsole::NextKey */
    *(.text._ZN8fmtinput15TerminalSession7NextKeyENS_7Console7KeyWaitEPKNS_9KeyFilterE .text._ZN8fmtinput15TerminalSession7NextKeyENS_7Console7KeyWaitEPKNS_9KeyFilterE.*)  /* fmtinput::TerminalSession::NextKey */
    *(.text._ZN8fmtinput15TerminalSession7TakeKeyEPKNS_9KeyFilterE .text._ZN8fmtinput15TerminalSession7TakeKeyEPKNS_9KeyFilterE.*)  /* fmtinput::TerminalSession::TakeKey */
    *(.text._ZN8fmtinput7Console7ReadKeyEPKNS_9KeyFilterE .text._ZN8fmtinput7Console7ReadKeyEPKNS_9KeyFilterE.*)  /* fmtinput::Console::ReadKey */
    *(.text._ZNK8fmtinput11FieldEditor21LastChangedByMoveLeftEm .text._ZNK8fmtinput11FieldEditor21LastChangedByMoveLeftEm.*)  /* fmtinput::FieldEditor::LastChangedByMoveLeft */
    *(.text._ZNSt17_Function_handlerIFN8fmtinput7KeyRoleERKNS0_3KeyEEZNS0_14FormattedInputERNS0_7ConsoleERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt17basic_string_viewIcSB_ERsSH_SH_SH_SH_SH_SH_SH_EUlS4_E1_E9_M_invokeERKSt9_Any_dataS4_ .text._ZNSt17_Function_handlerIFN8fmtinput7KeyRoleERKNS0_3KeyEEZNS0_14FormattedInputERNS0_7ConsoleERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt17basic_string_viewIcSB_ERsSH_SH_SH_SH_SH_SH_SH_EUlS4_E1_E9_M_invokeERKSt9_Any_dataS4_.*)  /* std::_Function_handler<fmtinput::KeyRole  */
    *(.text._ZNSt17_Function_handlerIFvRKN8fmtinput8TextSpanEEZNS0_14FormattedInputERNS0_7ConsoleERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt17basic_string_viewIcSA_ERsSG_SG_SG_SG_SG_SG_SG_EUlS3_E2_E9_M_invokeERKSt9_Any_dataS3_ .text._ZNSt17_Function_handlerIFvRKN8fmtinput8TextSpanEEZNS0_14FormattedInputERNS0_7ConsoleERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt17basic_string_viewIcSA_ERsSG_SG_SG_SG_SG_SG_SG_EUlS3_E2_E9_M_invokeERKSt9_Any_dataS3_.*)  /* std::_Function_handler<void  */
    *(.text._ZN8fmtinput11FieldEditor9BackspaceEv .text._ZN8fmtinput11FieldEditor9BackspaceEv.*)  /* fmtinput::FieldEditor::Backspace */
    *(.text._ZN8fmtinput11FieldEditor13ShiftDeletingEm .text._ZN8fmtinput11FieldEditor13ShiftDeletingEm.*)  /* fmtinput::FieldEditor::ShiftDeleting */
    *(.text._ZN8fmtinput11FieldEditor17DeleteUnderCursorEv .text._ZN8fmtinput11FieldEditor17DeleteUnderCursorEv.*)  /* fmtinput::FieldEditor::DeleteUnderCursor */
    *(.text._ZN8fmtinput11FieldEditor11CountVacantEv .text._ZN8fmtinput11FieldEditor11CountVacantEv.*)  /* fmtinput::FieldEditor::CountVacant */
    *(.text._ZNK8fmtinput11FieldEditor18SeparatorsAsFormatEv .text._ZNK8fmtinput11FieldEditor18SeparatorsAsFormatEv.*)  /* fmtinput::FieldEditor::SeparatorsAsFormat */
    *(.text._ZN8fmtinput10DecodeUtf8B5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput10DecodeUtf8B5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput::DecodeUtf8[abi:cxx11] */
    *(.text._ZN8fmtinput13IsLiteralCharEc .text._ZN8fmtinput13IsLiteralCharEc.*)  /* fmtinput::IsLiteralChar */
    *(.text._ZN8fmtinput9CanBeDateERKNS_10DateLayoutESt17basic_string_viewIcSt11char_traitsIcEES6_ .text._ZN8fmtinput9CanBeDateERKNS_10DateLayoutESt17basic_string_viewIcSt11char_traitsIcEES6_.*)  /* fmtinput::CanBeDate */
    *(.text._ZNSt17_Function_handlerIFbSt17basic_string_viewIcSt11char_traitsIcEEEZN8fmtinput12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS3_E1_E9_M_invokeERKSt9_Any_dataOS3_ .text._ZNSt17_Function_handlerIFbSt17basic_string_viewIcSt11char_traitsIcEEEZN8fmtinput12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS3_E1_E9_M_invokeERKSt9_Any_dataOS3_.*)  /* std::_Function_handler<bool  */
    *(.text._ZNSt17_Function_handlerIFbSt17basic_string_viewIcSt11char_traitsIcEEEZN8fmtinput8DateRuleES3_S3_NSt7__cxx1112basic_stringIcS2_SaIcEEEbEUlS3_E0_E9_M_invokeERKSt9_Any_dataOS3_ .text._ZNSt17_Function_handlerIFbSt17basic_string_viewIcSt11char_traitsIcEEEZN8fmtinput8DateRuleES3_S3_NSt7__cxx1112basic_stringIcS2_SaIcEEEbEUlS3_E0_E9_M_invokeERKSt9_Any_dataOS3_.*)  /* std::_Function_handler<bool  */
    *(.text._ZNK8fmtinput11FieldEditor13IsPlaceholderEi .text._ZNK8fmtinput11FieldEditor13IsPlaceholderEi.*)  /* fmtinput::FieldEditor::IsPlaceholder */
    *(.text._ZN8fmtinput11FieldEditor6InsertEDi .text._ZN8fmtinput11FieldEditor6InsertEDi.*)  /* fmtinput::FieldEditor::Insert */
    *(.text._ZN8fmtinput14Cp437ToUnicodeEh .text._ZN8fmtinput14Cp437ToUnicodeEh.*)  /* fmtinput::Cp437ToUnicode */
    *(.text._ZNK8fmtinput12_GLOBAL__N_111CodePage4379ShowCellsERNSt7__cxx1112basic_stringIDiSt11char_traitsIDiESaIDiEEE .text._ZNK8fmtinput12_GLOBAL__N_111CodePage4379ShowCellsERNSt7__cxx1112basic_stringIDiSt11char_traitsIDiESaIDiEEE.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput11FieldEditor14ShiftInsertingEmDi .text._ZN8fmtinput11FieldEditor14ShiftInsertingEmDi.*)  /* fmtinput::FieldEditor::ShiftInserting */
    *(.text._ZNK8fmtinput12_GLOBAL__N_111CodePage43711IsTypedCodeEDi .text._ZNK8fmtinput12_GLOBAL__N_111CodePage43711IsTypedCodeEDi.*)  /* fmtinput:: */
    *(.text._ZNK8fmtinput12_GLOBAL__N_111CodePage4378AcceptedEDiDi .text._ZNK8fmtinput12_GLOBAL__N_111CodePage4378AcceptedEDiDi.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput10EncodeUtf8B5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput10EncodeUtf8B5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::EncodeUtf8[abi:cxx11] */
    *(.text._ZN8fmtinput11FieldEditor10CursorLeftEv .text._ZN8fmtinput11FieldEditor10CursorLeftEv.*)  /* fmtinput::FieldEditor::CursorLeft */
    *(.text._ZN8fmtinput11FieldEditor17IndexPlaceholdersEv .text._ZN8fmtinput11FieldEditor17IndexPlaceholdersEv.*)  /* fmtinput::FieldEditor::IndexPlaceholders */
    *(.text._ZN8fmtinput11FieldEditorC2ESt17basic_string_viewIDiSt11char_traitsIDiEES4_NS_8CaseModeESt8functionIFvvEENS_12FieldOptionsERKNS_15FieldCharactersE .text._ZN8fmtinput11FieldEditorC2ESt17basic_string_viewIDiSt11char_traitsIDiEES4_NS_8CaseModeESt8functionIFvvEENS_12FieldOptionsERKNS_15FieldCharactersE.*)  /* fmtinput::FieldEditor::FieldEditor */
    *(.text._ZN8fmtinput11FieldFormatESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput11FieldFormatESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::FieldFormat */
    *(.text._ZN8fmtinput11FieldResultB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEES3_RKNS_15FieldCharactersE .text._ZN8fmtinput11FieldResultB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEES3_RKNS_15FieldCharactersE.*)  /* fmtinput::FieldResult[abi:cxx11] */
    *(.text._ZN8fmtinput12ClusterCodesB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEEPSt6vectorImSaImEE .text._ZN8fmtinput12ClusterCodesB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEEPSt6vectorImSaImEE.*)  /* fmtinput::ClusterCodes[abi:cxx11] */
    *(.text._ZN8fmtinput12FieldSessionC2ERNS_7ConsoleERNS_11FieldEditorENS_19FieldSessionOptionsE .text._ZN8fmtinput12FieldSessionC2ERNS_7ConsoleERNS_11FieldEditorENS_19FieldSessionOptionsE.*)  /* fmtinput::FieldSession::FieldSession */
    *(.text._ZN8fmtinput12_GLOBAL__N_16DataOfERKNS_5FieldESt17basic_string_viewIDiSt11char_traitsIDiEES7_ .text._ZN8fmtinput12_GLOBAL__N_16DataOfERKNS_5FieldESt17basic_string_viewIDiSt11char_traitsIDiEES7_.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_17FormRun10LayOutViewEv .text._ZN8fmtinput12_GLOBAL__N_17FormRun10LayOutViewEv.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_17FormRun11ShowMessageENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE .text._ZN8fmtinput12_GLOBAL__N_17FormRun11ShowMessageENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_17FormRun12DrawInactiveEm .text._ZN8fmtinput12_GLOBAL__N_17FormRun12DrawInactiveEm.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_17FormRun5LeaveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEmb .text._ZN8fmtinput12_GLOBAL__N_17FormRun5LeaveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEmb.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_17FormRun8HideHintEv .text._ZN8fmtinput12_GLOBAL__N_17FormRun8HideHintEv.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_17FormRun8ShowHintEv .text._ZN8fmtinput12_GLOBAL__N_17FormRun8ShowHintEv.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput12_GLOBAL__N_18ToScreenERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput12_GLOBAL__N_18ToScreenERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput14CheckFormFieldERKNS_9FormFieldERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE .text._ZN8fmtinput14CheckFormFieldERKNS_9FormFieldERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE.*)  /* fmtinput::CheckFormField */
    *(.text._ZN8fmtinput14HasPlaceholderESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput14HasPlaceholderESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::HasPlaceholder */
    *(.text._ZN8fmtinput15IsDecimalFormatESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput15IsDecimalFormatESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::IsDecimalFormat */
    *(.text._ZN8fmtinput15IsSeparatorCharEDi .text._ZN8fmtinput15IsSeparatorCharEDi.*)  /* fmtinput::IsSeparatorChar */
    *(.text._ZN8fmtinput16Utf8ToFieldCellsB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEES3_ .text._ZN8fmtinput16Utf8ToFieldCellsB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEES3_.*)  /* fmtinput::Utf8ToFieldCells[abi:cxx11] */
    *(.text._ZN8fmtinput17UnicodeCharactersEv .text._ZN8fmtinput17UnicodeCharactersEv.*)  /* fmtinput::UnicodeCharacters */
    *(.text._ZN8fmtinput21Utf8ToFieldCharactersB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEES3_ .text._ZN8fmtinput21Utf8ToFieldCharactersB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEES3_.*)  /* fmtinput::Utf8ToFieldCharacters[abi:cxx11] */
    *(.text._ZN8fmtinput4TrimB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput4TrimB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::Trim[abi:cxx11] */
    *(.text._ZN8fmtinput5FieldC2ERKS0_ .text._ZN8fmtinput5FieldC2ERKS0_.*)  /* fmtinput::Field::Field */
    *(.text._ZN8fmtinput5FieldD2Ev .text._ZN8fmtinput5FieldD2Ev.*)  /* fmtinput::Field::~Field */
    *(.text._ZN8fmtinput7Console14PrintCharacterEDi .text._ZN8fmtinput7Console14PrintCharacterEDi.*)  /* fmtinput::Console::PrintCharacter */
    *(.text._ZN8fmtinput7Console5PrintESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput7Console5PrintESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput::Console::Print */
    *(.text._ZN8fmtinput7RunFormERNS_7ConsoleERKNS_4FormE .text._ZN8fmtinput7RunFormERNS_7ConsoleERKNS_4FormE.*)  /* fmtinput::RunForm */
    *(.text._ZN8fmtinput8TrimLeftB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput8TrimLeftB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::TrimLeft[abi:cxx11] */
    *(.text._ZN8fmtinput9DrawFieldERNS_7ConsoleERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput9DrawFieldERNS_7ConsoleERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput::DrawField */
    *(.text._ZN8fmtinput9DrawFieldERNS_7ConsoleERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEENS_6ColorsE .text._ZN8fmtinput9DrawFieldERNS_7ConsoleERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEENS_6ColorsE.*)  /* fmtinput::DrawField */
    *(.text._ZN8fmtinput9EditFieldERNS_7ConsoleERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput9EditFieldERNS_7ConsoleERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput::EditField */
    *(.text._ZN8fmtinput9FieldDataB5cxx11ERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput9FieldDataB5cxx11ERKNS_5FieldESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput::FieldData[abi:cxx11] */
    *(.text._ZN8fmtinput9TrimRightB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE .text._ZN8fmtinput9TrimRightB5cxx11ESt17basic_string_viewIDiSt11char_traitsIDiEE.*)  /* fmtinput::TrimRight[abi:cxx11] */
    *(.text._ZNK8fmtinput12_GLOBAL__N_17FormRun5AskedERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE .text._ZNK8fmtinput12_GLOBAL__N_17FormRun5AskedERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE.*)  /* fmtinput:: */
    *(.text._ZNSt13_Bvector_baseISaIbEE13_M_deallocateEv .text._ZNSt13_Bvector_baseISaIbEE13_M_deallocateEv.*)  /* std::_Bvector_base<std::allocator<bool> >::_M_deallocate */
    *(.text._ZNSt17_Function_handlerIFN8fmtinput10FieldPlaceERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEEZNS0_12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS9_E0_E10_M_managerERSt9_Any_dataRKSF_St18_Manager_operation .text._ZNSt17_Function_handlerIFN8fmtinput10FieldPlaceERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEEZNS0_12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS9_E0_E10_M_managerERSt9_Any_dataRKSF_St18_Manager_operation.*)  /* std::_Function_handler<fmtinput::FieldPlace  */
    *(.text._ZNSt17_Function_handlerIFN8fmtinput10FieldPlaceES1_EZNS0_9EditFieldERNS0_7ConsoleERKNS0_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlS1_E3_E10_M_managerERSt9_Any_dataRKSE_St18_Manager_operation .text._ZNSt17_Function_handlerIFN8fmtinput10FieldPlaceES1_EZNS0_9EditFieldERNS0_7ConsoleERKNS0_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlS1_E3_E10_M_managerERSt9_Any_dataRKSE_St18_Manager_operation.*)  /* std::_Function_handler<fmtinput::FieldPlace  */
    *(.text._ZNSt17_Function_handlerIFN8fmtinput7KeyRoleERKNS0_3KeyEEZNS0_9EditFieldERNS0_7ConsoleERKNS0_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlS4_E1_E10_M_managerERSt9_Any_dataRKSH_St18_Manager_operation .text._ZNSt17_Function_handlerIFN8fmtinput7KeyRoleERKNS0_3KeyEEZNS0_9EditFieldERNS0_7ConsoleERKNS0_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlS4_E1_E10_M_managerERSt9_Any_dataRKSH_St18_Manager_operation.*)  /* std::_Function_handler<fmtinput::KeyRole  */
    *(.text._ZNSt17_Function_handlerIFbRKN8fmtinput10EditResultEEZNS0_12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS3_E_E10_M_managerERSt9_Any_dataRKS9_St18_Manager_operation .text._ZNSt17_Function_handlerIFbRKN8fmtinput10EditResultEEZNS0_12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS3_E_E10_M_managerERSt9_Any_dataRKS9_St18_Manager_operation.*)  /* std::_Function_handler<bool  */
    *(.text._ZNSt17_Function_handlerIFbRKN8fmtinput10EditResultEEZNS0_12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS3_E_E9_M_invokeERKSt9_Any_dataS3_ .text._ZNSt17_Function_handlerIFbRKN8fmtinput10EditResultEEZNS0_12_GLOBAL__N_17FormRun12CurrentFieldEvEUlS3_E_E9_M_invokeERKSt9_Any_dataS3_.*)  /* std::_Function_handler<bool  */
    *(.text._ZNSt17_Function_handlerIFvvEZN8fmtinput9EditFieldERNS1_7ConsoleERKNS1_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlvE_E10_M_managerERSt9_Any_dataRKSD_St18_Manager_operation .text._ZNSt17_Function_handlerIFvvEZN8fmtinput9EditFieldERNS1_7ConsoleERKNS1_5FieldESt17basic_string_viewIcSt11char_traitsIcEEEUlvE_E10_M_managerERSt9_Any_dataRKSD_St18_Manager_operation.*)  /* std::_Function_handler<void  */
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE12_M_constructIPcEEvT_S7_St20forward_iterator_tag .text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE12_M_constructIPcEEvT_S7_St20forward_iterator_tag.*)  /* void std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::_M_construct<c */
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_assignERKS4_ .text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_assignERKS4_.*)  /* std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::_M_assign */
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEC2EOS4_ .text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEC2EOS4_.*)  /* std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::basic_string */
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEC2IS3_EEPKcRKS3_ .text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEC2IS3_EEPKcRKS3_.*)  /* std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::basic_string<std::a */
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEaSEOS4_ .text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEaSEOS4_.*)  /* std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::operator= */
    *(.text._ZN8fmtinput17PublishLeaveBytesESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN8fmtinput17PublishLeaveBytesESt17basic_string_viewIcSt11char_traitsIcEE.*)  /* fmtinput::PublishLeaveBytes */
    *(.text._ZNK8fmtinput15TerminalSession13LeaveBytesNowB5cxx11Ev .text._ZNK8fmtinput15TerminalSession13LeaveBytesNowB5cxx11Ev.*)  /* fmtinput::TerminalSession::LeaveBytesNow[abi:cxx11] */
    *(.text._ZNK8fmtinput8Renderer13LeaveSequenceB5cxx11ERKSt6vectorIiSaIiEE .text._ZNK8fmtinput8Renderer13LeaveSequenceB5cxx11ERKSt6vectorIiSaIiEE.*)  /* fmtinput::Renderer::LeaveSequence[abi:cxx11] */
    *(.text._ZNK8fmtinput8Renderer15InlineLeaveMoveB5cxx11EiRKSt6vectorIiSaIiEE .text._ZNK8fmtinput8Renderer15InlineLeaveMoveB5cxx11EiRKSt6vectorIiSaIiEE.*)  /* fmtinput::Renderer::InlineLeaveMove[abi:cxx11] */
    *(.text._ZNK8fmtinput8Renderer9EraseRowsB5cxx11ERKSt6vectorIiSaIiEERSt8optionalIiE .text._ZNK8fmtinput8Renderer9EraseRowsB5cxx11ERKSt6vectorIiSaIiEERSt8optionalIiE.*)  /* fmtinput::Renderer::EraseRows[abi:cxx11] */
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE6appendEPKcm .text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE6appendEPKcm.*)  /* std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::append */
    *(.text._ZN8fmtinput11FieldEditor12MoveCursorToEi .text._ZN8fmtinput11FieldEditor12MoveCursorToEi.*)  /* fmtinput::FieldEditor::MoveCursorTo */
    *(.text._ZN8fmtinput11FieldEditor12TextReplacedEm .text._ZN8fmtinput11FieldEditor12TextReplacedEm.*)  /* fmtinput::FieldEditor::TextReplaced */
    *(.text._ZN8fmtinput11FieldEditor7SetTextESt17basic_string_viewIDiSt11char_traitsIDiEEi .text._ZN8fmtinput11FieldEditor7SetTextESt17basic_string_viewIDiSt11char_traitsIDiEEi.*)  /* fmtinput::FieldEditor::SetText */
    *(.text._ZN8fmtinput11FieldEditor9StepRightEv .text._ZN8fmtinput11FieldEditor9StepRightEv.*)  /* fmtinput::FieldEditor::StepRight */
    *(.text._ZN8fmtinput14UnicodeToCp437EDi .text._ZN8fmtinput14UnicodeToCp437EDi.*)  /* fmtinput::UnicodeToCp437 */
    *(.text._ZN8fmtinput15TerminalConsole4BeepEv .text._ZN8fmtinput15TerminalConsole4BeepEv.*)  /* fmtinput::TerminalConsole::Beep */
    *(.text._ZN8fmtinput15TerminalSession4BeepEv .text._ZN8fmtinput15TerminalSession4BeepEv.*)  /* fmtinput::TerminalSession::Beep */
    *(.text._ZNK8fmtinput12_GLOBAL__N_111CodePage4376CodeOfEDi .text._ZNK8fmtinput12_GLOBAL__N_111CodePage4376CodeOfEDi.*)  /* fmtinput:: */
    *(.text._ZNK8fmtinput12_GLOBAL__N_111CodePage4376InCaseENS_8CaseModeEDi .text._ZNK8fmtinput12_GLOBAL__N_111CodePage4376InCaseENS_8CaseModeEDi.*)  /* fmtinput:: */
    *(.text._ZNK8fmtinput12_GLOBAL__N_111CodePage4379FitsACellEDi .text._ZNK8fmtinput12_GLOBAL__N_111CodePage4379FitsACellEDi.*)  /* fmtinput:: */
    *(.text._ZNK8fmtinput15FieldCharacters6JoinedEDiDi .text._ZNK8fmtinput15FieldCharacters6JoinedEDiDi.*)  /* fmtinput::FieldCharacters::Joined */
    *(.text._ZNK8fmtinput15FieldCharacters7CellsOfEDi .text._ZNK8fmtinput15FieldCharacters7CellsOfEDi.*)  /* fmtinput::FieldCharacters::CellsOf */
    *(.text._ZN8fmtinput12_GLOBAL__N_114CursorPositionEii .text._ZN8fmtinput12_GLOBAL__N_114CursorPositionEii.*)  /* fmtinput:: */
    *(.text._ZN8fmtinput11FieldEditor11BlankPairOfEm .text._ZN8fmtinput11FieldEditor11BlankPairOfEm.*)  /* fmtinput::FieldEditor::BlankPairOf */
    *(.text._ZN8fmtinput11FieldEditor8OvertypeEDi .text._ZN8fmtinput11FieldEditor8OvertypeEDi.*)  /* fmtinput::FieldEditor::Overtype */
    *(.text._ZNK8fmtinput11FieldEditor13AfterLastHeldEv .text._ZNK8fmtinput11FieldEditor13AfterLastHeldEv.*)  /* fmtinput::FieldEditor::AfterLastHeld */
    *(.text._ZN8fmtinput11FieldEditor21MoveToLastPlaceholderEv .text._ZN8fmtinput11FieldEditor21MoveToLastPlaceholderEv.*)  /* fmtinput::FieldEditor::MoveToLastPlaceholder */
  }
}
INSERT BEFORE .text;
