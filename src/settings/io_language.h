#pragma once
// The language switch's part in the I/O settings dialogs: the captions,
// labels and list items of the dialogs that take their texts from the switch
// (analog outputs, both analog inputs dialogs with a text table, relay
// outputs, digital inputs). List items are replaced one by one, so lengths
// and selections stay. The other dialogs set their texts when activated.
void ApplyIoDialogTexts(int language);
